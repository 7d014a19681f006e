// GYR.STF: the ten places on disk, and how a result enters the table.
#pragma once

#include <cstdint>
#include <string_view>

#include "scores/HighScoreTable.h"

namespace gyr {

struct Visit;

// Reads ScoreFilePath into places 1 to 10; the default table when it cannot.
void LoadHighScores(Visit& visit);
// Writes places 1 to 10 back to ScoreFilePath.
void SaveHighScores(Visit& visit);
// Offers a game's result: the candidate slot gets it (or the default entry for
// a result of 0), then all eleven slots are sorted, best first.
void SubmitScore(HighScoreTable& table, std::string_view name, std::uint32_t score);
void SortHighScores(HighScoreTable& table, std::int16_t left, std::int16_t right);

}  // namespace gyr
