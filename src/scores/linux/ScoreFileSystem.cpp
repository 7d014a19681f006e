// GYR.STF's state on disk and its replacement, on Linux.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bbs/FolderFile.h"
#include "scores/ScoreFile.h"

namespace gyr {

ScoreFileState ScoreFileStatus(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    return errno == ENOENT ? ScoreFileState::Missing : ScoreFileState::Refused;
  }
  if (!S_ISREG(status.st_mode)) return ScoreFileState::Refused;
  return (status.st_mode & 0222) == 0 ? ScoreFileState::ReadOnly : ScoreFileState::Writable;
}

ScoreFileStamp StampOf(const std::string& path) {
  struct stat status {};
  ScoreFileStamp stamp;
  if (::lstat(path.c_str(), &status) != 0) return stamp;
  stamp.present = true;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.modifiedNs = status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec;
  return stamp;
}

Result<void> ReplaceScoreFile(const std::string& path, std::string_view bytes,
                              const std::function<bool()>& lastCheck) {
  std::string temporary;
  const UniqueFd file = CreateTemporaryFile(path + ".", ".TMP", temporary);
  if (!file) return Fail("cannot create a temporary file: " + FolderErrorText(errno), errno);
  if (!WriteAll(file.Get(), bytes)) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Fail("cannot write the temporary file: " + FolderErrorText(error), error);
  }
  if (!ReplaceWithTemporary(file.Get(), temporary, path, lastCheck)) {
    return Fail("cannot put the new file in place: " + FolderErrorText(errno), errno);
  }
  return {};
}

}  // namespace gyr
