// The characters of a puzzle as the game and the puzzle tools tell them apart.
#pragma once

namespace gyr {

// Only the upper-case A, E, I, O and U are vowels; Y is a consonant.
constexpr bool IsVowel(int c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }
constexpr bool IsUpperLetter(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLowerLetter(int c) { return c >= 'a' && c <= 'z'; }
// The signs a board shows from the start; every other character but a blank
// and '+' is a letter cell.
constexpr bool IsShownSign(int c) { return c == ',' || c == '.' || c == '\'' || c == '-'; }

}  // namespace gyr
