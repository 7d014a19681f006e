// One game: rounds of puzzles until the caller stops, fails to solve, or says no.
#pragma once

#include <string>
#include <string_view>

namespace gyr {

struct Visit;

// Plays a game from the main menu's play item; its result goes to the
// high-score table in memory.
void PlayGame(Visit& visit);

// For a visit cut off during a game (a hang-up, the idle or time limit):
// enters what stopping the game at that moment would give, its banked score.
// Does nothing when no game is being played.
void SubmitUnfinishedGame(Visit& visit);

// The puzzle text without its '+' marks: what the caller must type.
std::string StripLineBreaks(std::string_view source);

}  // namespace gyr
