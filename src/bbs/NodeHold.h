// A visit's claim on its node, for the time it runs. Some hosts give a node
// to the next caller while the last caller's door is still running, so two
// visits can share one node number. The activity record has no room to say
// whose it is, so each visit holds a shared lock on its node's byte range of
// the activity file, and a visit that leaves blanks the record only when no
// other visit holds the node too. The lock belongs to the open file (not the
// process), so two visits of one process count as two, and it goes when its
// process ends, however it ends.
#pragma once

#include <string>

#include "bbs/FolderFile.h"

namespace gyr {

class NodeHold {
 public:
  NodeHold() = default;

  // Holds node's record of the activity file at path. Nothing is held when
  // the file cannot be opened (a missing file, a link) or the lock is
  // refused: the visit then leaves as if it were alone.
  void Take(const std::string& path, int node);
  bool Held() const { return static_cast<bool>(file_); }
  // Another visit holds this node as well.
  bool Shared() const;
  void Release() { file_ = UniqueFd(); }

 private:
  UniqueFd file_;
  int node_ = 0;
};

}  // namespace gyr
