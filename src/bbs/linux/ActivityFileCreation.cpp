// Creating the activity file on Linux: its zeros linked into place.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "bbs/ActivityFile.h"
#include "bbs/FolderFile.h"

namespace gyr {

ActivityFileCreation CreateActivityFile(const std::string& path, int nodeCount) {
  // The zeros go into a file of our own first, which is then linked into
  // place: the link fails when the file is already there, and no node ever
  // sees the new file before its records are all zero, so none of their
  // writes can be zeroed after them.
  std::string temporary;
  const UniqueFd file = CreateTemporaryFile(path + ".", ".TMP", temporary);
  if (!file) return ActivityFileCreation::Failed;
  const std::string zeros(static_cast<std::size_t>(std::max(nodeCount, 0)) * kActivityRecordSize,
                          '\0');
  const bool written = WriteAll(file.Get(), zeros);
  const int linked = written ? ::link(temporary.c_str(), path.c_str()) : -1;
  const int linkError = errno;
  ::unlink(temporary.c_str());
  if (linked == 0) return ActivityFileCreation::Created;
  if (written && linkError == EEXIST) return ActivityFileCreation::AlreadyThere;
  if (!written) return ActivityFileCreation::Failed;

  // A file system without hard links: create in place, and let the length
  // come from ftruncate, which adds zeros beyond the end and never writes
  // over a record another node has put there meanwhile.
  const UniqueFd direct = CreateFolderFile(path);
  if (!direct) {
    return errno == EEXIST ? ActivityFileCreation::AlreadyThere : ActivityFileCreation::Failed;
  }
  struct stat status {};
  if (::fstat(direct.Get(), &status) == 0 && status.st_size < static_cast<off_t>(zeros.size())) {
    if (::ftruncate(direct.Get(), static_cast<off_t>(zeros.size())) != 0) {
      // A short file is still usable: each node's write extends it.
    }
  }
  return ActivityFileCreation::Created;
}

}  // namespace gyr
