#include "scores/ScoreEntry.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "scores/ScoreRecords.h"

namespace gyr {
namespace {

constexpr std::int16_t kCandidateSlot = kHighScorePlaces;

// The name as the table holds it: up to its first NUL, at most 25 characters.
std::string_view CutName(std::string_view name) {
  name = name.substr(0, std::min(name.find('\0'), name.size()));
  return name.substr(0, kHighScoreNameSize - 1);
}

HighScoreEntry& Slot(HighScoreTable& table, std::int16_t index) {
  return table.slots[static_cast<std::size_t>(index)];
}

}  // namespace

void EnterScore(HighScoreTable& table, std::string_view name, std::uint32_t score) {
  HighScoreEntry& candidate = Slot(table, kCandidateSlot);
  if (score > 0) {
    const std::string_view cut = CutName(name);
    candidate = HighScoreEntry{};
    std::memcpy(candidate.name.data(), cut.data(), cut.size());
    candidate.score = score;
  } else {
    candidate = DefaultHighScoreEntry();
  }
  SortHighScores(table, 0, kCandidateSlot);
}

void SubmitScore(HighScoreTable& table, std::string_view name, std::uint32_t score) {
  EnterScore(table, name, score);
  table.submitted.push_back({std::string(CutName(name)), score});

  // Dropped when the sort left it in the candidate slot (an equal entry of
  // the same name there is the same to the list).
  const HighScoreEntry& left = Slot(table, kCandidateSlot);
  const bool entered = score > 0 && !(left.score == score && EntryName(left) == CutName(name));
  if (table.resultsOffered++ == 0 || score > table.bestOffered) {
    table.bestOffered = score;
    table.bestEntered = entered;
  } else if (score == table.bestOffered) {
    table.bestEntered = table.bestEntered || entered;
  }
}

// A quicksort whose exact steps decide where equal scores land: a new result
// equal to an older one ends directly above it, and at place 10 pushes it out.
void SortHighScores(HighScoreTable& table, std::int16_t left, std::int16_t right) {
  std::int16_t i = left;
  std::int16_t j = right;
  const std::uint32_t pivot = Slot(table, static_cast<std::int16_t>((left + right) / 2)).score;
  while (i < j) {
    while (Slot(table, i).score > pivot) ++i;
    while (Slot(table, j).score < pivot) --j;
    if (i <= j) {
      std::swap(Slot(table, i), Slot(table, j));
      ++i;
      --j;
    }
  }
  if (left < j) SortHighScores(table, left, j);
  if (i < right) SortHighScores(table, i, right);
}

}  // namespace gyr
