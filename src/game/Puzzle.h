// GYR.WRD: category and puzzle lines in pairs, one pair drawn per round.
#pragma once

#include <string>

#include "puzzles/PuzzleLimits.h"

namespace gyr {

class Host;
struct GameState;

// Refused: there, but not read (a link a co-user could have planted, a FIFO).
enum class PuzzleFileProblem { None, Missing, NoPuzzles, Refused };

// Draws one pair of the file at wordFilePath into state.puzzleCategory and
// puzzleText, with the host's random generator. No pair comes twice in a
// visit until every pair of the file has been drawn (state.pairsDrawn).
// False when the file cannot be opened or holds no pair (problem tells
// which, and openError, when given, the errno of a failed open); the texts
// are then left as they were.
bool LoadPuzzle(Host& host, const std::string& wordFilePath, GameState& state,
                PuzzleFileProblem* problem = nullptr, int* openError = nullptr);

// Ends text at its first CR or LF; a text without either stays as it is.
void CutAtLineEnd(std::string& text);

}  // namespace gyr
