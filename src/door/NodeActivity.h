// This node's record in TOLVAN.ON, the activity file that every node shares.
#pragma once

#include <string_view>

namespace gyr {

class Host;

// Writes text (cut to 30 characters) as this node's 31-byte record; true when
// the record was written whole. Callers do not act on a failure.
bool SetActivity(Host& host, std::string_view text);

}  // namespace gyr
