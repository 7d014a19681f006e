// GYR.WRD as the sysop might write it, or garble it: the input is the whole
// file. The sysop's checker reads it, a pair is drawn, put on the board
// hidden and uncovered, and letters are revealed on it as a round would.
// When the checker passes the file, the board must also keep to the rules it
// checks: it fits the work area, and revealing every letter uncovers it all.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "base/Sink.h"
#include "door/Visit.h"
#include "game/Board.h"
#include "game/Puzzle.h"
#include "game/Wheel.h"
#include "puzzles/PuzzleCheck.h"
#include "support/TestHost.h"

namespace {

using gyr::fuzz::Require;
using gyr::testing::VirtualScreen;

// The work area of the main screen, where the board lives.
constexpr int kFirstRow = 5;
constexpr int kLastRow = 15;
constexpr int kFirstColumn = 2;
constexpr int kLastColumn = 60;

bool ScreenShowsLetter(const VirtualScreen& screen) {
  for (int row = 1; row <= VirtualScreen::kRows; ++row) {
    for (int column = 1; column <= VirtualScreen::kColumns; ++column) {
      const auto glyph = screen.At(column, row).glyph;
      if (glyph >= 'A' && glyph <= 'Z') return true;
    }
  }
  return false;
}

bool DrawnOutsideWorkArea(const VirtualScreen& screen) {
  const gyr::testing::Cell blank;
  for (int row = 1; row <= VirtualScreen::kRows; ++row) {
    for (int column = 1; column <= VirtualScreen::kColumns; ++column) {
      const bool inside =
          row >= kFirstRow && row <= kLastRow && column >= kFirstColumn && column <= kLastColumn;
      if (!inside && !(screen.At(column, row) == blank)) return true;
    }
  }
  return false;
}

bool SameBoard(const VirtualScreen& a, const VirtualScreen& b) {
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    for (int column = kFirstColumn; column <= kLastColumn; ++column) {
      if (!(a.At(column, row) == b.At(column, row))) return false;
    }
  }
  return true;
}

// Two lines at least: a line end with something after it, before the DOS
// end-of-file byte that ends the text.
bool HoldsAPair(const std::uint8_t* data, std::size_t size) {
  const auto* end = std::find(data, data + size, std::uint8_t{0x1A});
  const auto* lineEnd = std::find(data, end, std::uint8_t{'\n'});
  return lineEnd != end && lineEnd + 1 != end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = gyr::fuzz::WriteScratchFile("GYR.WRD", data, size);

  gyr::StringSink report;
  const int verdict = gyr::CheckPuzzleFile(path, report);
  Require(verdict == gyr::kCheckClean || verdict == gyr::kCheckProblems,
          "the checker could not read a readable file");
  Require((verdict == gyr::kCheckClean) == report.Text().empty(),
          "the checker's verdict and its report disagree");
  const bool clean = verdict == gyr::kCheckClean;
  // Warnings and the summary add lines, never change the verdict.
  gyr::StringSink full;
  Require(gyr::CheckPuzzleFile(path, full, gyr::PuzzleCheckOutput{true, true}) == verdict,
          "the warnings changed the checker's verdict");

  gyr::testing::TestHost host;
  gyr::Visit visit(host);
  visit.wordFilePath = path;
  std::uint32_t seed = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 4); ++i) seed = seed << 8 | data[i];
  host.SeedRandom(seed);

  const bool loaded = gyr::LoadPuzzle(visit.host, visit.wordFilePath, visit.game);
  if (HoldsAPair(data, size)) Require(loaded, "a file of two lines or more gave no puzzle");
  if (clean) Require(loaded, "a file the checker passes gave no puzzle");
  if (!loaded) return 0;

  const std::string& category = visit.game.puzzleCategory;
  const std::string& text = visit.game.puzzleText;
  Require(category.size() <= gyr::kCategoryCapacity, "category longer than its capacity");
  Require(text.size() <= gyr::kPuzzleCapacity, "puzzle text longer than its capacity");
  Require(category.find_first_of("\r\n") == std::string::npos, "line end left in the category");
  Require(text.find_first_of("\r\n") == std::string::npos, "line end left in the puzzle text");

  visit.game.consonantsLeft = gyr::DrawBoard(visit.host, text, false);
  Require(!ScreenShowsLetter(host.Screen()), "the hidden board shows a letter");
  if (clean) {
    Require(!DrawnOutsideWorkArea(host.Screen()),
            "a puzzle the checker passes is drawn outside the work area");
  }
  const std::int16_t consonants = visit.game.consonantsLeft;
  Require(consonants >= 0 && static_cast<std::size_t>(consonants) <= text.size(),
          "consonant count outside 0 to the text's length");

  // Each letter at most once, as the turns play them: every letter for a
  // checked file, else a few picked from the end of the file.
  visit.game.wheelPos = static_cast<std::int16_t>(size % gyr::kWheelValues.size());
  bool played[26] = {};
  const auto reveal = [&](int index) {
    if (played[index]) return;
    played[index] = true;
    const std::uint32_t before = visit.game.score;
    gyr::RevealLetter(visit.host, visit.game, text, static_cast<char>('A' + index),
                      visit.settings.beepFound);
    Require(visit.game.score >= before, "revealing a letter lowered the score");
    Require(visit.game.consonantsLeft >= 0, "more consonants found than the board holds");
  };
  if (clean) {
    for (int index = 0; index < 26; ++index) reveal(index);
    Require(visit.game.consonantsLeft == 0, "consonants left after every letter was played");
    gyr::testing::TestHost shownHost;
    gyr::Visit shown(shownHost);
    shown.game.consonantsLeft = gyr::DrawBoard(shown.host, text, true);
    Require(SameBoard(host.Screen(), shownHost.Screen()),
            "revealing every letter does not give the uncovered board");
  } else {
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 3); ++i)
      reveal(data[size - 1 - i] % 26);
  }

  visit.game.consonantsLeft = gyr::DrawBoard(visit.host, text, true);
  Require(visit.game.consonantsLeft == consonants, "the uncovered board counts differently");
  return 0;
}
