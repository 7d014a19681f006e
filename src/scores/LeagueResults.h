// The visit's results for the league: when the system folder has a
// GYRLEAGUE.INI, every result above 0 the visit offered goes to the board's
// outgoing league queue as the high scores are saved.
#pragma once

namespace gyr {

struct Visit;

// Queues the results of visit.highScores.submitted; nothing without a league.
void QueueLeagueResults(Visit& visit);

}  // namespace gyr
