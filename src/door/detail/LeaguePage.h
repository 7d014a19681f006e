// The league's ten as a second page of the high-score view. Only when the
// system folder has a league (GYRLEAGUE.INI): the list waits for Enter
// itself then, and L turns between the board's page and the league's.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace gyr {

class Host;

// The key that turns the page, named on row 24.
inline constexpr char kLeaguePageKey = 'L';

// Without a league, false at once and nothing drawn. With one, waits on the
// board's page (already drawn) until Enter, turning to the league's page and
// back (drawBoardPage draws the board's) on L; then true.
// scoreFilePath names GYR.STF: the league's files stand beside it.
bool WaitWithLeaguePage(Host& host, std::string_view pausePrompt, const std::string& scoreFilePath,
                        const std::function<void()>& drawBoardPage);

// The league's page in the work area, from the table installed in systemFolder.
void DrawLeaguePage(Host& host, const std::string& systemFolder, const std::string& league);

}  // namespace gyr
