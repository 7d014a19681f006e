/*
 * Answers questions about paths, and makes, copies, moves and removes files and folders.
 * IsRegularFile, IsFolder and PathExists go through StatOf, which follows links and refuses an
 * empty path. MakeFolders and MakeSharedFolders share one walk down the path and differ only in
 * the mode. Depending on the function, failure comes back as false, an empty string or an errno
 * value; RemoveFile reports nothing.
 */
#include "bbs/PathCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gyr {
namespace {

bool StatOf(const std::string& path, struct stat& status) {
  return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    // write may take only part of the data, hence the loop; a result of zero counts as failure, so
    // that it cannot spin without progress.
    if (wrote <= 0) return false;
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return StatOf(path, status) && S_ISREG(status.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return StatOf(path, status) && S_ISDIR(status.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat status {};
  return StatOf(path, status);
}

// lstat looks at the name itself, so a link to nothing is taken here although PathExists says no.
bool NameTaken(const std::string& path) {
  struct stat status {};
  return !path.empty() && ::lstat(path.c_str(), &status) == 0;
}

namespace {

int MakeFoldersWithMode(const std::string& folder, mode_t mode) {
  if (folder.empty()) return ENOENT;
  // Each pass takes the path one name further: "/a//b" gives "/a", then "/a//b". With only slashes
  // left, as in "/" or after "a/", the step is the whole path and the walk ends.
  for (std::size_t at = folder.find_first_not_of('/');; at = folder.find_first_not_of('/', at)) {
    const std::size_t end = at == std::string::npos ? folder.size() : folder.find('/', at);
    const std::string step = folder.substr(0, end);
    // EEXIST is let through because another process may make the folder after the check; if a
    // plain file is in the way, a later step or the last IsFolder fails.
    if (!IsFolder(step) && ::mkdir(step.c_str(), mode) != 0 && errno != EEXIST) return errno;
    if (end == std::string::npos || end == folder.size()) break;
    at = end;
  }
  return IsFolder(folder) ? 0 : ENOTDIR;
}

}  // namespace

int MakeFolders(const std::string& folder) { return MakeFoldersWithMode(folder, 0777); }

int MakeSharedFolders(const std::string& folder) { return MakeFoldersWithMode(folder, 0770); }

bool CopyToNewFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat status {};
  if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(in);
    return false;
  }
  const mode_t mode = status.st_mode & 07777;
  // O_EXCL refuses a name already there, so the unlink after a failure only ever follows a file
  // created here.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) {
    ::close(in);
    return false;
  }
  // The umask may have taken bits from the mode given to open; fchmod puts them back.
  bool ok = ::fchmod(out, mode) == 0;
  std::vector<char> buffer(16384);
  while (ok) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    ok = WriteAll(out, buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(in);
  // Some file systems report a failed write only at close, so its result counts too.
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

int FolderReadError(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

bool RenameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string LinkTarget(const std::string& path) {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    const ssize_t got = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (got < 0) return "";
    // readlink does not say when it cuts a target short, so one that fills the whole buffer is
    // read again with twice the room.
    if (static_cast<std::size_t>(got) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(got));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string CurrentFolder() {
  std::vector<char> buffer(PATH_MAX);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string_view PathSeparators() { return "/"; }

}  // namespace gyr

namespace gyr {

int MoveToNewName(const std::string& from, const std::string& to) {
  // link() never replaces a file that is there, unlike rename().
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  const int error = errno;
  return error == EPERM ? EXDEV : error;  // EPERM: a file system without hard links
}

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string result = real;
  std::free(real);
  return result;
}

// Keeps the slash: "a/b.txt" gives "a/". Without a slash, npos + 1 wraps to 0 and the result is
// empty.
std::string FolderPart(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

long CurrentProcessId() { return static_cast<long>(::getpid()); }

}  // namespace gyr
