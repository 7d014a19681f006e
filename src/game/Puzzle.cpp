#include "game/Puzzle.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/GameState.h"
#include "host/Host.h"
#include "puzzles/TextLineReader.h"

namespace gyr {
namespace {

// The count is 16 bits wide; a longer file stops counting at its limit, so
// that a huge file still offers its first pairs instead of wrapping to none.
constexpr std::uint16_t kMaxLines = std::numeric_limits<std::uint16_t>::max();

std::uint16_t CountLines(TextLineReader& reader) {
  std::uint16_t count = 0;
  while (count < kMaxLines && reader.SkipLine()) ++count;
  return count;
}

// A line as the puzzle texts keep it: line end removed, nothing after a NUL
// byte, which the texts cannot hold, and cut to the text's room, since a
// piece of 69 characters is one more than a puzzle text holds.
std::string ReadPuzzleLine(TextLineReader& reader, std::size_t capacity) {
  std::string line;
  reader.ReadLine(line);
  CutAtLineEnd(line);
  line.resize(std::min(line.find('\0'), line.size()));
  if (line.size() > capacity) line.resize(capacity);
  return line;
}

// The pair to play: one of those not drawn yet in this visit, every one of
// them as likely. A file that changed its number of pairs starts afresh, and
// so does one whose pairs have all been played.
unsigned DrawPair(Host& host, GameState& state, unsigned pairs) {
  std::vector<bool>& drawn = state.pairsDrawn;
  if (drawn.size() != pairs) drawn.assign(pairs, false);
  auto left = static_cast<unsigned>(std::count(drawn.begin(), drawn.end(), false));
  if (left == 0) {
    drawn.assign(pairs, false);
    left = pairs;
  }
  unsigned skip = static_cast<unsigned>(host.Random()) % left;
  unsigned index = 0;
  for (;; ++index) {
    if (drawn[index]) continue;
    if (skip == 0) break;
    --skip;
  }
  drawn[index] = true;
  return index;
}

}  // namespace

void CutAtLineEnd(std::string& text) {
  const auto end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
}

// GYR.WRD is plain text: odd lines are categories, even lines puzzles, read
// in pieces of at most 69 characters. It is counted afresh on every call so
// that an edited file counts from the next round on.
bool LoadPuzzle(Host& host, const std::string& wordFilePath, GameState& state,
                PuzzleFileProblem* problem, int* openError) {
  PuzzleFileProblem ignored = PuzzleFileProblem::None;
  PuzzleFileProblem& why = problem != nullptr ? *problem : ignored;
  why = PuzzleFileProblem::Missing;
  std::uint16_t lines = 0;
  {
    TextLineReader counter(wordFilePath);
    if (!counter.IsOpen()) {
      if (openError != nullptr) *openError = counter.OpenError();
      if (counter.OpenError() != ENOENT) why = PuzzleFileProblem::Refused;
      return false;
    }
    lines = CountLines(counter);
  }
  const unsigned pairs = lines / 2u;
  if (pairs == 0) {  // fewer than two lines: no pair to draw
    why = PuzzleFileProblem::NoPuzzles;
    return false;
  }

  TextLineReader reader(wordFilePath);
  if (!reader.IsOpen()) return false;
  why = PuzzleFileProblem::None;
  const unsigned index = DrawPair(host, state, pairs);
  for (unsigned i = 0; i < 2 * index; ++i) reader.SkipLine();
  std::string category = ReadPuzzleLine(reader, kCategoryCapacity);
  std::string text = ReadPuzzleLine(reader, kPuzzleCapacity);
  state.puzzleCategory = std::move(category);
  state.puzzleText = std::move(text);
  return true;
}

}  // namespace gyr
