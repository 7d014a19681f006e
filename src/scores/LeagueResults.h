// The visit's results for the league: when the system folder has a
// GYRLEAGUE.INI, every result above 0 the visit offered goes to the board's
// outgoing league queue as the high scores are saved.
#pragma once

#include <string>

namespace gyr {

class Host;
struct HighScoreTable;

// Queues the results of table.submitted; nothing without a league.
// scoreFilePath names GYR.STF: GYRLEAGUE.INI stands beside it.
void QueueLeagueResults(Host& host, const std::string& scoreFilePath, const HighScoreTable& table);

}  // namespace gyr
