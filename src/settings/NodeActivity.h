// This node's record in the activity file that every node shares.
#pragma once

#include <string_view>

namespace gyr {

class Host;

inline constexpr int kActivityAttempts = 10;

// Writes text (cut to 30 characters) as this node's record, creating the
// file when it is missing; true when the record was written whole. Callers
// do not act on a failure.
bool SetActivity(Host& host, std::string_view text);

}  // namespace gyr
