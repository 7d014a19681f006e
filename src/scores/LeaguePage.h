// The league's ten as a second page of the high-score view. Only when the
// system folder has a league (GYRLEAGUE.INI): the list waits for Enter
// itself then, and L turns between the board's page and the league's.
#pragma once

#include <functional>
#include <string>

namespace gyr {

struct Visit;

// The key that turns the page, named on row 24.
inline constexpr char kLeaguePageKey = 'L';

// Without a league, false at once and nothing drawn. With one, waits on the
// board's page (already drawn) until Enter, turning to the league's page and
// back (drawBoardPage draws the board's) on L; then true.
bool WaitWithLeaguePage(Visit& visit, const std::function<void()>& drawBoardPage);

// The league's page in the work area.
void DrawLeaguePage(Visit& visit, const std::string& league);

}  // namespace gyr
