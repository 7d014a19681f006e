// The state of the game being played.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gyr {

struct GameState {
  std::uint32_t score = 0;           // running total of the game
  std::uint32_t lastRoundScore = 0;  // banked after each solved round: the result
  bool inProgress = false;           // a game is being played, its result not entered yet
  std::int16_t wheelPos = 0;         // segment under the pointer, 0 to 10
  std::int16_t consonantsLeft = 0;   // hidden non-vowel letter cells
  std::array<std::uint8_t, 26> lettersPlayed{};  // index: letter - 'A'
  std::string puzzleCategory;                    // at most 40 characters
  std::string puzzleText;                        // at most 68 characters
  std::string stopComment;                       // comment of the stop item, rewritten every round
  // The pairs of GYR.WRD drawn so far in this visit, over all its games.
  std::vector<bool> pairsDrawn;
};

}  // namespace gyr
