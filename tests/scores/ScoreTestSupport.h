// Tables and files of known content for the high-score tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "scores/HighScoreTable.h"
#include "scores/ScoreRecords.h"

namespace gyr {
class Host;
}

namespace gyr::testing {

// The parts of a visit that the high scores read and change, under the names
// the door's visit gives them.
struct ScoreVisit {
  explicit ScoreVisit(Host& h) : host(h) {}
  ScoreVisit(const ScoreVisit&) = delete;
  ScoreVisit& operator=(const ScoreVisit&) = delete;

  Host& host;
  std::string scoreFilePath;
  HighScoreTable highScores;
};

inline HighScoreEntry Entry(std::string_view name, std::uint32_t score) {
  HighScoreEntry entry;
  name.copy(entry.name.data(), std::min(name.size(), kHighScoreNameSize - 1));
  entry.score = score;
  return entry;
}

// Places 1 to 10 as given, in that order, the rest default entries.
inline HighScoreTable Table(std::initializer_list<HighScoreEntry> places) {
  HighScoreTable table;
  table.slots.fill(DefaultHighScoreEntry());
  std::size_t slot = 0;
  for (const HighScoreEntry& entry : places) table.slots[slot++] = entry;
  return table;
}

// A GYR.STF of the given places: "name", NUL, then zeros, and the score;
// places not given are "Gyrandor" with 0.
inline std::string FileOf(std::initializer_list<HighScoreEntry> places) {
  return EncodeScoreRecords(Table(places));
}

// 30-byte record k of a file's bytes.
inline std::string Record(const std::string& bytes, std::size_t k) {
  return bytes.substr(k * kScoreRecordSize, kScoreRecordSize);
}

}  // namespace gyr::testing
