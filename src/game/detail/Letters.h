// The record of letters played in a round.
#pragma once

#include <cstdint>

#include "puzzles/CharClasses.h"

namespace gyr {

struct GameState;
class Host;

// True when the upper-case letter has been played this round.
bool WasPlayed(const GameState& state, char letter);
// Records an upper-case letter as played and, with the letter list on
// (ShowLetterList), shows it on row 18 at column 23 + 2 per letter from A.
void RecordPlayed(Host& host, GameState& state, char letter, bool showLetterList);
// True when all 21 consonants have been played this round.
bool AllConsonantsPlayed(const GameState& state);

}  // namespace gyr
