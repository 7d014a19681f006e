// Expected screens, written by hand in a file a person can read, and their
// comparison with a screen cell by cell.
//
// Fixture format (UTF-8 text):
//   # a comment             lines starting with '#' are comments; blank lines are skipped
//   row 5 from 1            a block of cells on row 5 starting at column 1, then three lines:
//   g │    ▐   ▌            "g " and the glyphs, one CP437 character per cell (blanks at
//                           the end may be left out)
//   b 000006                "b " and the background nibble of each cell, one hex digit
//   f 8888EF                "f " and the foreground nibble of each cell, one hex digit
// The b and f lines give the block's length and must be equally long. Cells
// no block names are not checked. A later block overrides an earlier one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/TestHost.h"

namespace gyr::testing {

struct ExpectedCell {
  int column;
  int row;
  Cell cell;
};

class ScreenFixture {
 public:
  // Throws std::runtime_error naming the file and line of a malformed block.
  static ScreenFixture Load(const std::string& path);
  static ScreenFixture Parse(std::string_view text, const std::string& name = "fixture");
  // A fixture file under tests/ of the source tree, e.g. "term/fixtures/main_screen.txt".
  static std::string SourcePath(std::string_view relative);

  // The cells of other replace those at the same places.
  ScreenFixture& Overlay(const ScreenFixture& other);
  ScreenFixture Rows(int first, int last) const;
  std::vector<ExpectedCell> Cells() const;
  bool Empty() const { return cells_.empty(); }

 private:
  std::map<std::pair<int, int>, Cell> cells_;  // key: (row, column)
};

enum class CellMatch {
  Exact,    // glyph and attribute
  Visible,  // a blank compares by glyph and background only: its foreground does not show
};

using CellSource = std::function<Cell(int column, int row)>;

// Empty when every expected cell matches; otherwise the mismatches (the first
// few of them) in a readable form.
std::string CompareScreen(const CellSource& screen, const ScreenFixture& fixture,
                          CellMatch match = CellMatch::Exact);
std::string CompareScreen(const VirtualScreen& screen, const ScreenFixture& fixture,
                          CellMatch match = CellMatch::Exact);

}  // namespace gyr::testing
