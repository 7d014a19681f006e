// GYR.WRD: category and puzzle lines in pairs, one pair drawn per round.
#pragma once

#include <cstddef>
#include <string>

namespace gyr {

struct Visit;

inline constexpr std::size_t kCategoryCapacity = 40;
inline constexpr std::size_t kPuzzleCapacity = 68;

// Refused: there, but not read (a link a co-user could have planted, a FIFO).
enum class PuzzleFileProblem { None, Missing, NoPuzzles, Refused };

// Draws one pair of visit.WordFilePath into visit.game.PuzzleCategory and
// PuzzleText. No pair comes twice in a visit until every pair of the file has
// been drawn. False when the file cannot be opened or holds no pair (problem
// tells which, and openError, when given, the errno of a failed open); the
// texts are then left as they were.
bool LoadPuzzle(Visit& visit, PuzzleFileProblem* problem = nullptr, int* openError = nullptr);

// Ends text at its first CR or LF; a text without either stays as it is.
void CutAtLineEnd(std::string& text);

}  // namespace gyr
