// One game: rounds of puzzles until the caller stops, fails to solve, or says no.
#pragma once

#include <string>
#include <string_view>

namespace gyr {

struct Visit;

// Plays a game from the main menu's play item; its result goes to the
// high-score table in memory.
void PlayGame(Visit& visit);

// The puzzle text without its '+' marks: what the caller must type.
std::string StripLineBreaks(std::string_view source);

}  // namespace gyr
