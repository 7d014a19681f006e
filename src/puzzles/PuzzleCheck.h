// Checks a puzzle file (GYR.WRD) against the rules the game relies on, so a
// sysop can test a home-made file before callers meet its faults.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/InputFile.h"
#include "base/Sink.h"

namespace gyr {

// Exit statuses of a check, as the command line returns them.
inline constexpr int kCheckClean = 0;
inline constexpr int kCheckProblems = 1;
inline constexpr int kCheckUnreadable = 2;

// The board a puzzle must fit: at most this many lines of at most this many
// cells (every character but '+' takes one).
inline constexpr std::size_t kBoardMaxLines = 6;
inline constexpr std::size_t kBoardMaxCells = 14;

// Problems printed before the rest are only counted.
inline constexpr std::size_t kCheckMaxShown = 100;

// Reads the puzzle file at path and prints each problem as "path:line: message"
// (or "path: message" for the file as a whole) to out. Returns kCheckClean,
// kCheckProblems, or kCheckUnreadable when the file cannot be opened or read.
int CheckPuzzleFile(const std::string& path, Sink& out);

// What a check may print besides the problems.
struct PuzzleCheckOutput {
  // What keeps the rules but hurts play, as "path:line: warning: message": a
  // solution that an earlier puzzle has already, two blanks in a row, fewer
  // than kCheckFewestConsonants different consonants. Warnings never change
  // the status: the game plays such a file as it is.
  bool warnings = false;
  // A last line "path: N puzzles in M categories; ..." with the largest
  // board and the counts of problems and warnings, once the file was read.
  bool summary = false;
};

inline constexpr int kCheckFewestConsonants = 4;

// The check above, with the warnings and the summary asked for.
int CheckPuzzleFile(const std::string& path, Sink& out, const PuzzleCheckOutput& extra);

// Opens the puzzle file or list at path (what names it in a message: "puzzle
// file", "puzzle list") into in. Nothing when it is open; otherwise the
// problem to report about the file as a whole.
std::optional<std::string> OpenPuzzleInput(const std::string& path, std::string_view what,
                                           InputFile& in);

}  // namespace gyr
