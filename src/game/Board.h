// The puzzle board in the work area: one tile per letter cell, four columns
// apart from column 4, board lines on rows 5, 7, ... 15.
#pragma once

#include <string_view>

namespace gyr {

struct Visit;

// Draws every cell of text, letters shown when reveal is set, and counts the
// letter cells that are not vowels into visit.game.consonantsLeft. Draws over
// the work area without clearing it.
void DrawBoard(Visit& visit, std::string_view text, bool reveal);

// Uncovers every cell of the upper-case letter, scores each consonant cell at
// the value under the wheel's pointer, and reports the count on row 23 for
// 1500 ms.
void RevealLetter(Visit& visit, std::string_view text, char letter);

}  // namespace gyr
