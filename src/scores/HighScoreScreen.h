// The ten places listed in the work area of the main screen.
#pragma once

namespace gyr {

struct Visit;

void ShowHighScores(Visit& visit);

}  // namespace gyr
