// The host's log line when a caller comes in, so that GYR.LOG tells the
// sysop who played on which node and how they were connected.
#pragma once

#include <string>
#include <string_view>

namespace gyr {

// "Gyrandor host: "annie" enters on node 3 by telnet socket 5, cp437". The
// name is the one the door will show; the log makes any control byte safe.
std::string CallerEntersText(std::string_view name, int node, std::string_view line, bool utf8);

}  // namespace gyr
