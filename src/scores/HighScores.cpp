#include "scores/HighScores.h"

#include "door/Visit.h"

namespace gyr {

void LoadHighScores(Visit& /*visit*/) {}
void SaveHighScores(Visit& /*visit*/) {}
void SubmitScore(HighScoreTable& /*table*/, std::string_view /*name*/, std::uint32_t /*score*/) {}
void SortHighScores(HighScoreTable& /*table*/, std::int16_t /*left*/, std::int16_t /*right*/) {}

}  // namespace gyr
