// GYR.STF's state on disk, on Linux.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bbs/FolderFile.h"
#include "scores/ScoreFile.h"

namespace gyr {

ScoreFileState ScoreFileStatus(const std::string& path) {
  struct stat status {};
  // lstat looks at the link itself, so a symbolic link fails the regular-file test below instead
  // of passing as its target.
  if (::lstat(path.c_str(), &status) != 0) {
    return errno == ENOENT ? ScoreFileState::Missing : ScoreFileState::Refused;
  }
  if (!S_ISREG(status.st_mode)) return ScoreFileState::Refused;
  // 0222 covers the write bits of owner, group and others: 0444 gives ReadOnly, 0644 gives
  // Writable.
  return (status.st_mode & 0222) == 0 ? ScoreFileState::ReadOnly : ScoreFileState::Writable;
}

ScoreFileStamp StampOf(const std::string& path) {
  struct stat status {};
  ScoreFileStamp stamp;
  // Absent files share the default stamp and so compare equal.
  if (::lstat(path.c_str(), &status) != 0) return stamp;
  stamp.present = true;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.modifiedNs = status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace gyr
