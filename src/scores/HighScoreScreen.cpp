#include "scores/HighScoreScreen.h"

#include "door/Visit.h"

namespace gyr {

void ShowHighScores(Visit& /*visit*/) {}

}  // namespace gyr
