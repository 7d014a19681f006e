/*
 * Creates files that only their owner may read or write, and describes in words why an existing
 * file is not private.
 */
#include "bbs/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace gyr {

UniqueFd CreatePrivateFile(const std::string& path) {
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file) ::fchmod(file.Get(), 0600);  // whatever the umask
  return file;
}

std::string PrivateFileProblem(const std::string& path) {
  struct stat status {};
  // lstat judges a link itself, whose mode on Linux is 0777, so a link is reported too.
  if (::lstat(path.c_str(), &status) != 0) return "cannot be read: " + FolderErrorText(errno);
  if ((status.st_mode & 077) != 0) return "may be read by others: chmod 600 it";
  return "";
}

}  // namespace gyr
