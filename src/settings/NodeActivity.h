// This node's record in the activity file that every node shares.
#pragma once

#include <string_view>

namespace gyr {

class Host;
class NodeHold;

inline constexpr int kActivityAttempts = 10;

// Writes text (cut to 30 characters) as this node's record, creating the
// file when it is missing; true when the record was written whole. Callers
// do not act on a failure.
bool SetActivity(Host& host, std::string_view text);

// Takes a visit's hold on its node (see NodeHold), creating the activity
// file when it is missing, and, on the way out, blanks the record unless
// another visit still holds the same node.
void HoldNode(Host& host, NodeHold& hold);
void LeaveNode(Host& host, NodeHold& hold);

}  // namespace gyr
