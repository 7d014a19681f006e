// Turns a plain list of puzzles (one a line: category, a tab, the solution)
// into GYR.WRD lines, placing the '+' breaks so that each board line fits and
// the puzzle looks balanced. What it writes always passes CheckPuzzleFile.
#pragma once

#include <string>
#include <string_view>

#include "puzzles/PuzzleCheck.h"  // the statuses FormatPuzzleFile returns

namespace gyr {

// The GYR.WRD puzzle line for one solution: upper-cased, blanks trimmed and
// runs of blanks made one, '+' breaks placed between words. Empty, with the
// reason in problem, when the solution cannot be shown on the board.
std::string LayOutSolution(std::string_view solution, std::string& problem);

// Reads the list at path and writes a category line and a puzzle line (CR LF
// ends) to out for each puzzle. Blank lines and lines starting with '#' are
// skipped. Each puzzle that cannot be written is left out and reported to
// problems as "path:line: message". Returns kCheckClean when every puzzle was
// written, kCheckProblems when some were left out, kCheckUnreadable when the
// list cannot be read or out cannot be written.
int FormatPuzzleFile(const std::string& path, Sink& out, Sink& problems);

}  // namespace gyr
