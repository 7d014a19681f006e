#include "scores/ScoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "scores/ScoreRecords.h"

namespace gyr {
namespace {

bool SetLock(std::FILE* file, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file
  for (;;) {
    if (::fcntl(::fileno(file), type == F_UNLCK ? F_SETLK : F_SETLKW, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Flushes and syncs the file, then closes it; true only when every step worked.
bool CloseToDisk(std::FILE* file) {
  bool ok = std::fflush(file) == 0;
  ok = ::fsync(::fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

}  // namespace

std::optional<std::string> ReadScoreFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes(kScoreFileSize, '\0');
  std::size_t total = 0;
  while (total < bytes.size()) {
    const std::size_t got = std::fread(bytes.data() + total, 1, bytes.size() - total, file);
    if (got == 0) break;
    total += got;
  }
  std::fclose(file);
  bytes.resize(total);
  return bytes;
}

bool ScoreFileWritable(const std::string& path) {
  // Opening for update neither creates nor cuts the file.
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) return errno == ENOENT;
  std::fclose(file);
  return true;
}

ScoreFileLock::ScoreFileLock(const std::string& scoreFilePath) {
  // Append mode creates the file when missing and never cuts it.
  file_ = std::fopen((scoreFilePath + ".LCK").c_str(), "ab");
  if (file_ != nullptr) locked_ = SetLock(file_, F_WRLCK);
}

ScoreFileLock::~ScoreFileLock() {
  if (file_ == nullptr) return;
  if (locked_) SetLock(file_, F_UNLCK);
  std::fclose(file_);
}

bool ReplaceScoreFile(const std::string& path, std::string_view bytes, bool uniqueTemporary) {
  // Under the lock one fixed name will do, and a file left by a killed save is
  // simply written over next time.
  const std::string temporary =
      uniqueTemporary ? path + "." + std::to_string(::getpid()) + ".TMP" : path + ".TMP";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;

  // The new file keeps the permissions the sysop gave the old one.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(::fileno(file), old.st_mode & 07777);

  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool synced = CloseToDisk(file);
  if (!written || !synced || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace gyr
