/*
 * Keeps one slot per node: Reserve fills the first empty one, Started adds the process to it, and
 * Free empties it, so a node counts as taken before its process exists.
 */
#include "server/NodeTable.h"

namespace gyr {

// A negative count would become a huge size in the cast; as 0 it gives a table that is always
// full.
NodeTable::NodeTable(int count) : nodes_(static_cast<std::size_t>(count > 0 ? count : 0)) {}

bool NodeTable::Full() const {
  for (const auto& node : nodes_) {
    if (!node) return false;
  }
  return true;
}

std::optional<int> NodeTable::Reserve(const std::string& who) {
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (!nodes_[i]) {
      nodes_[i] = NodeHolder{who, 0};
      return static_cast<int>(i) + 1;
    }
  }
  return std::nullopt;
}

void NodeTable::Started(int node, pid_t process) {
  if (node >= 1 && node <= Count() && nodes_[node - 1]) nodes_[node - 1]->process = process;
}

void NodeTable::Free(int node) {
  if (node >= 1 && node <= Count()) nodes_[node - 1].reset();
}

std::optional<int> NodeTable::NodeOf(pid_t process) const {
  // Reserved nodes hold process 0 until Started, so looking up 0 would match one of them.
  if (process <= 0) return std::nullopt;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i] && nodes_[i]->process == process) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

const NodeHolder* NodeTable::Holder(int node) const {
  if (node < 1 || node > Count() || !nodes_[node - 1]) return nullptr;
  // Points into the slot itself: not to be used after Free(node).
  return &*nodes_[node - 1];
}

std::vector<pid_t> NodeTable::Processes() const {
  std::vector<pid_t> out;
  for (const auto& node : nodes_) {
    if (node && node->process > 0) out.push_back(node->process);
  }
  return out;
}

}  // namespace gyr
