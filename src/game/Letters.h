// Letters as the game tells them apart, and the record of letters played.
#pragma once

#include <cstdint>

namespace gyr {

struct GameState;
class Host;

// Only the upper-case A, E, I, O and U are vowels; Y is a consonant.
constexpr bool IsVowel(int c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }
constexpr bool IsUpperLetter(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLowerLetter(int c) { return c >= 'a' && c <= 'z'; }
// The signs a board shows from the start; every other character but a blank
// and '+' is a letter cell.
constexpr bool IsShownSign(int c) { return c == ',' || c == '.' || c == '\'' || c == '-'; }

// True when the upper-case letter has been played this round.
bool WasPlayed(const GameState& state, char letter);
// Records an upper-case letter as played and, with the letter list on
// (ShowLetterList), shows it on row 18 at column 23 + 2 per letter from A.
void RecordPlayed(Host& host, GameState& state, char letter, bool showLetterList);
// True when all 21 consonants have been played this round.
bool AllConsonantsPlayed(const GameState& state);

}  // namespace gyr
