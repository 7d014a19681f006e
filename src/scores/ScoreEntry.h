// How a result enters the ten places: through the candidate slot, then a sort.
#pragma once

#include <cstdint>
#include <string_view>

#include "scores/HighScoreTable.h"

namespace gyr {

// Offers a game's result: the candidate slot gets it (or the default entry for
// a result of 0), then all eleven slots are sorted, best first. The result is
// remembered for the save's merge.
void SubmitScore(HighScoreTable& table, std::string_view name, std::uint32_t score);
// What SubmitScore does to the slots, without remembering the result.
void EnterScore(HighScoreTable& table, std::string_view name, std::uint32_t score);
void SortHighScores(HighScoreTable& table, std::int16_t left, std::int16_t right);

}  // namespace gyr
