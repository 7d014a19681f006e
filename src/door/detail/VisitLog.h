// The door's log line when a visit ends, so that GYR.LOG tells the sysop how
// each caller left and what they played.
#pragma once

#include <string>
#include <string_view>

namespace gyr {

class Host;
struct HighScoreTable;

// "Gyr 1.0 : "annie" leaves (Esc): 2 games, best 1500, entered the high
// scores". how: "menu", "Esc", or the host's reason for a cut-off.
std::string VisitEndText(std::string_view name, std::string_view how, const HighScoreTable& table);

// Writes that line for the caller of host once per visit: endLogged is set,
// and a second call (a hang-up during the farewell) writes nothing.
void LogVisitEnd(Host& host, const HighScoreTable& table, std::string_view how, bool& endLogged);

}  // namespace gyr
