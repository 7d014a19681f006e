// The served nodes: which are free, and which caller and process hold the rest.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace gyr {

struct NodeHolder {
  std::string who;    // the caller's name and address, for the log
  pid_t process = 0;  // 0 while the node is reserved and its door not started
};

class NodeTable {
 public:
  explicit NodeTable(int count);

  int Count() const { return static_cast<int>(nodes_.size()); }
  bool Full() const;
  // Reserves the lowest free node and returns it; nothing when all are taken.
  std::optional<int> Reserve(const std::string& who);
  void Started(int node, pid_t process);
  void Free(int node);
  // The node whose door runs in process, if any.
  std::optional<int> NodeOf(pid_t process) const;
  const NodeHolder* Holder(int node) const;
  std::vector<pid_t> Processes() const;

 private:
  std::vector<std::optional<NodeHolder>> nodes_;  // index 0 is node 1
};

}  // namespace gyr
