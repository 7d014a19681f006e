// One game: rounds of puzzles until the caller stops, fails to solve, or says no.
#pragma once

#include <string>
#include <string_view>

namespace gyr {

class Host;
struct GameState;
struct HighScoreTable;
struct PendingKey;
struct Settings;

// Plays a game from the main menu's play item, with puzzles from the file at
// wordFilePath and keys read through pendingKey's slot; its result goes to
// highScores in memory under the caller's name.
void PlayGame(Host& host, const Settings& settings, PendingKey& pendingKey,
              const std::string& wordFilePath, GameState& state, HighScoreTable& highScores);

// For a visit cut off during a game (a hang-up, the idle or time limit):
// enters what stopping the game at that moment would give, its banked score,
// under name. Does nothing when no game is being played.
void SubmitUnfinishedGame(GameState& state, HighScoreTable& highScores, std::string_view name);

// The puzzle text without its '+' marks: what the caller must type.
std::string StripLineBreaks(std::string_view source);

}  // namespace gyr
