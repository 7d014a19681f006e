// The state of the game being played.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gyr {

// The members keep the door's fixed names for the game's shared state.
struct GameState {
  std::uint32_t Score = 0;           // running total of the game
  std::uint32_t LastRoundScore = 0;  // banked after each solved round: the result
  bool InProgress = false;           // a game is being played, its result not entered yet
  std::int16_t WheelPos = 0;         // segment under the pointer, 0 to 10
  std::int16_t ConsonantsLeft = 0;   // hidden non-vowel letter cells
  std::array<std::uint8_t, 26> LettersPlayed{};  // index: letter - 'A'
  std::string PuzzleCategory;                    // at most 40 characters
  std::string PuzzleText;                        // at most 68 characters
  std::string StopComment;                       // comment of the stop item, rewritten every round
  // The pairs of GYR.WRD drawn so far in this visit, over all its games.
  std::vector<bool> PairsDrawn;
};

}  // namespace gyr
