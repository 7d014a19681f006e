// The ten best results of all callers, and the candidate slot a new result
// enters by.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gyr {

inline constexpr int kHighScorePlaces = 10;
inline constexpr std::size_t kHighScoreNameSize = 26;  // 25 characters and a NUL
inline constexpr const char* kDefaultHighScoreName = "Gyrandor";

struct HighScoreEntry {
  // At most 25 characters, then a NUL. A record read from a file keeps all
  // 26 bytes as they were, the ones after the NUL and a name without a NUL
  // too, so that the file is written back unchanged; EntryName reads the name.
  std::array<char, kHighScoreNameSize> name{};
  std::uint32_t score = 0;
};

// One result this visit offered to the table, as it entered the candidate slot.
struct SubmittedResult {
  std::string name;  // at most 25 characters
  std::uint32_t score = 0;
};

struct HighScoreTable {
  std::array<HighScoreEntry, kHighScorePlaces + 1> slots{};  // slot 10: candidate

  // What the save needs to merge with the results other nodes saved meanwhile.
  bool loaded = false;
  // The file's bytes (its first 300) when this visit loaded it; none when it
  // could not be opened.
  std::optional<std::string> loadedBytes;
  // Every result offered since the load (or the last save), in the order played.
  std::vector<SubmittedResult> submitted;

  // The visit's results for its last log line; a save leaves them alone.
  int resultsOffered = 0;
  std::uint32_t bestOffered = 0;
  bool bestEntered = false;  // the best result took one of the ten places
};

}  // namespace gyr
