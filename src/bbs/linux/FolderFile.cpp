#include "bbs/FolderFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bbs/detail/CloseDescriptor.h"

namespace gyr {
namespace {

constexpr int kCommonFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
constexpr mode_t kNewFileMode = 0666;  // the umask takes its share
constexpr int kTemporaryAttempts = 100;

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A FIFO would block a later read or write for good, and a folder or a
// device is nothing the door should write into. O_NONBLOCK on the open keeps
// a FIFO from blocking the open itself; it is taken off again for a file.
bool KeepRegular(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return false;
  if (!S_ISREG(status.st_mode)) {
    errno = EINVAL;
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// In a group-writable folder the nodes may run as different users of its
// group: a file one of them creates must be writable by the others, even
// under a umask of 022.
void ShareWithFolderGroup(int fd, const std::string& path) {
  struct stat folder {};
  struct stat file {};
  if (::stat(FolderOf(path).c_str(), &folder) != 0 || (folder.st_mode & S_IWGRP) == 0) return;
  if (::fstat(fd, &file) != 0) return;
  ::fchmod(fd, (file.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

UniqueFd Checked(int fd) {
  UniqueFd file(fd);
  if (file && !KeepRegular(file.Get())) {
    const int error = errno;
    file = UniqueFd();
    errno = error;
  }
  return file;
}

// Creates path, which must not be there yet (a link in its place is not
// there for this: the create fails), and shares it with the folder's group.
UniqueFd CreateExclusive(const std::string& path, int access) {
  UniqueFd file =
      Checked(::open(path.c_str(), access | O_CREAT | O_EXCL | kCommonFlags, kNewFileMode));
  if (file) ShareWithFolderGroup(file.Get(), path);
  return file;
}

std::string RandomPart() {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[8] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No random source: the exclusive create still keeps the name safe.
    const auto fallback = static_cast<unsigned long long>(::getpid()) * 2654435761ULL ^
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(bytes));
    std::memcpy(bytes, &fallback, sizeof bytes);
  }
  std::string part;
  for (const unsigned char byte : bytes) part += kDigits[byte % (sizeof kDigits - 1)];
  return part;
}

}  // namespace

void CloseDescriptor(int fd) { ::close(fd); }

UniqueFd OpenFolderFile(const std::string& path, FolderAccess access) {
  switch (access) {
    case FolderAccess::Read:
      return Checked(::open(path.c_str(), O_RDONLY | kCommonFlags));
    case FolderAccess::Update:
      return Checked(::open(path.c_str(), O_RDWR | kCommonFlags));
    case FolderAccess::Append:
    case FolderAccess::UpdateCreate: {
      const int mode = access == FolderAccess::Append ? (O_WRONLY | O_APPEND) : O_RDWR;
      for (int attempt = 0; attempt < 2; ++attempt) {
        UniqueFd file = Checked(::open(path.c_str(), mode | kCommonFlags));
        if (file || errno != ENOENT) return file;
        file = CreateExclusive(path, mode);
        if (file || errno != EEXIST) return file;
        // Another node created it in between: open theirs.
      }
      return UniqueFd();
    }
  }
  return UniqueFd();
}

UniqueFd CreateFolderFile(const std::string& path) { return CreateExclusive(path, O_WRONLY); }

UniqueFd CreateTemporaryFile(const std::string& prefix, const std::string& suffix,
                             std::string& name) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    name = prefix + RandomPart() + suffix;
    UniqueFd file = CreateFolderFile(name);
    if (file || errno != EEXIST) return file;
  }
  errno = EEXIST;
  return UniqueFd();
}

bool IsSymbolicLink(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool WriteAllAt(int fd, std::string_view bytes, long long offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

bool ReadUpTo(int fd, std::size_t limit, std::string& bytes) {
  bytes.assign(limit, '\0');
  std::size_t total = 0;
  while (total < limit) {
    const ssize_t got = ::pread(fd, bytes.data() + total, limit - total, static_cast<off_t>(total));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  bytes.resize(total);
  return true;
}

bool ReplaceWithTemporary(int fd, const std::string& temporary, const std::string& path,
                          const std::function<bool()>& lastCheck) {
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // The sysop's choice of mode and group stays; a group the door's user is
    // not in cannot be given, and the folder's group remains then.
    ::fchmod(fd, old.st_mode & 07777);
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not a member of that group: the folder's group it is.
    }
  }
  bool ok = ::fsync(fd) == 0;
  if (ok && lastCheck && !lastCheck()) {
    ok = false;
    errno = EAGAIN;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

std::string FolderErrorText(int error) {
  if (error == ELOOP) return "it is a symbolic link";
  if (error == EINVAL) return "it is not a regular file";
  return std::strerror(error);
}

}  // namespace gyr

namespace gyr {

long long FileSizeOf(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return -1;
  return static_cast<long long>(status.st_size);
}

bool SyncToDisk(int fd) { return ::fsync(fd) == 0; }

}  // namespace gyr
