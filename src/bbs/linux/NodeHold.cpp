#include "bbs/NodeHold.h"

#include <fcntl.h>

#include <utility>

#include "bbs/ActivityFile.h"

namespace gyr {
namespace {

struct flock RecordRange(int node, short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(node - 1) * static_cast<off_t>(kActivityRecordSize);
  range.l_len = static_cast<off_t>(kActivityRecordSize);
  return range;
}

}  // namespace

void NodeHold::Take(const std::string& path, int node) {
  file_ = UniqueFd();
  if (node < 1) return;
  UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  if (!file) return;
  struct flock range = RecordRange(node, F_RDLCK);
  if (::fcntl(file.Get(), F_OFD_SETLK, &range) != 0) return;
  file_ = std::move(file);
  node_ = node;
}

bool NodeHold::Shared() const {
  if (!file_) return false;
  // Would a lock of our own that excludes every other be refused? Our own
  // shared lock does not stand in its way; another visit's does.
  struct flock range = RecordRange(node_, F_WRLCK);
  if (::fcntl(file_.Get(), F_OFD_GETLK, &range) != 0) return false;
  return range.l_type != F_UNLCK;
}

}  // namespace gyr
