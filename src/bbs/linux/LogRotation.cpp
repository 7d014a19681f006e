/*
 * Moves a full log aside to its .OLD name, or empties it in place when the rename fails, with the
 * rename's errno in why.
 */
#include "bbs/detail/LogRotation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace gyr {

Rotation RotateIfFull(int fd, const std::string& path, std::size_t rotateBytes, int& why) {
  struct stat opened {};
  struct stat there {};
  if (::fstat(fd, &opened) != 0 || static_cast<std::size_t>(opened.st_size) < rotateBytes) {
    return Rotation::NotFull;
  }
  // Inode and device tell whether the path still names the opened file. Without this, a process
  // still holding the old log would rename the fresh one over .OLD.
  if (::lstat(path.c_str(), &there) != 0 || there.st_ino != opened.st_ino ||
      there.st_dev != opened.st_dev) {
    return Rotation::Moved;  // already moved: write to the new one
  }
  if (std::rename(path.c_str(), (path + ".OLD").c_str()) == 0) return Rotation::Moved;
  why = errno;
  if (::ftruncate(fd, 0) != 0) return Rotation::NotFull;  // nothing more to be done
  return Rotation::CutShort;
}

}  // namespace gyr
