// The puzzle board in the work area: one tile per letter cell, four columns
// apart from column 4, board lines on rows 5, 7, ... 15.
#pragma once

#include <cstdint>
#include <string_view>

namespace gyr {

class Host;
struct GameState;

// Draws every cell of text, letters shown when reveal is set, over the work
// area without clearing it. Returns the count of letter cells that are not
// vowels.
std::int16_t DrawBoard(Host& host, std::string_view text, bool reveal);

// Uncovers every cell of the upper-case letter, scores each consonant cell at
// the value under the wheel's pointer, and reports the count on row 23 for
// 1500 ms; each cell found rings the bell when beepFound (BeepFound) is set.
void RevealLetter(Host& host, GameState& state, std::string_view text, char letter, bool beepFound);

}  // namespace gyr
