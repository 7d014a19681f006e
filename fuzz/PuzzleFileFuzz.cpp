// GYR.WRD as the sysop might write it, or garble it: the input is the whole
// file. A drawn pair is put on the board hidden and uncovered, and a few
// letters are revealed on it, as a round would.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "door/Visit.h"
#include "game/Board.h"
#include "game/Puzzle.h"
#include "support/TestHost.h"

namespace {

using gyr::fuzz::Require;

bool ScreenShowsLetter(const gyr::testing::VirtualScreen& screen) {
  for (int row = 1; row <= gyr::testing::VirtualScreen::kRows; ++row) {
    for (int column = 1; column <= gyr::testing::VirtualScreen::kColumns; ++column) {
      const auto glyph = screen.At(column, row).glyph;
      if (glyph >= 'A' && glyph <= 'Z') return true;
    }
  }
  return false;
}

// Two lines at least: a line end with something after it.
bool HoldsAPair(const std::uint8_t* data, std::size_t size) {
  const auto* end = data + size;
  const auto* lineEnd = std::find(data, end, std::uint8_t{'\n'});
  return lineEnd != end && lineEnd + 1 != end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gyr::testing::TestHost host;
  gyr::Visit visit(host);
  visit.WheelValues = gyr::kWheelValues;
  visit.WordFilePath = gyr::fuzz::WriteScratchFile("GYR.WRD", data, size);
  std::uint32_t seed = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 4); ++i) seed = seed << 8 | data[i];
  host.SeedRandom(seed);

  const bool loaded = gyr::LoadPuzzle(visit);
  if (HoldsAPair(data, size)) Require(loaded, "a file of two lines or more gave no puzzle");
  if (!loaded) return 0;

  const std::string& category = visit.game.PuzzleCategory;
  const std::string& text = visit.game.PuzzleText;
  Require(category.size() <= gyr::kCategoryCapacity, "category longer than its capacity");
  Require(text.size() <= gyr::kPuzzleCapacity, "puzzle text longer than its capacity");
  Require(category.find_first_of("\r\n") == std::string::npos, "line end left in the category");
  Require(text.find_first_of("\r\n") == std::string::npos, "line end left in the puzzle text");

  gyr::DrawBoard(visit, text, false);
  Require(!ScreenShowsLetter(host.Screen()), "the hidden board shows a letter");
  const std::int16_t consonants = visit.game.ConsonantsLeft;
  Require(consonants >= 0 && static_cast<std::size_t>(consonants) <= text.size(),
          "consonant count outside 0 to the text's length");

  // Letters from the end of the file, each one at most once as the turns do.
  visit.game.WheelPos = static_cast<std::int16_t>(size % gyr::kWheelValues.size());
  bool played[26] = {};
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 3); ++i) {
    const int index = data[size - 1 - i] % 26;
    if (played[index]) continue;
    played[index] = true;
    const std::uint32_t before = visit.game.Score;
    gyr::RevealLetter(visit, text, static_cast<char>('A' + index));
    Require(visit.game.Score >= before, "revealing a letter lowered the score");
    Require(visit.game.ConsonantsLeft >= 0, "more consonants found than the board holds");
  }

  gyr::DrawBoard(visit, text, true);
  Require(visit.game.ConsonantsLeft == consonants, "the uncovered board counts differently");
  return 0;
}
