// The ten places listed in the work area of the main screen.
#pragma once

#include <string>
#include <string_view>

namespace gyr {

class Host;
struct HighScoreTable;

// Lists places 1 to 10 of table, then waits for Enter under pausePrompt (the
// sysop's EnterPEX). With a league beside scoreFilePath, L on that wait turns
// to the league's page and back.
void ShowHighScores(Host& host, const HighScoreTable& table, std::string_view pausePrompt,
                    const std::string& scoreFilePath);

}  // namespace gyr
