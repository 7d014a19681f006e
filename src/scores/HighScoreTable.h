// The ten best results of all callers, and the candidate slot a new result
// enters by.
#pragma once

#include <array>
#include <cstdint>

namespace gyr {

inline constexpr int HighScorePlaces = 10;

struct HighScoreEntry {
  // NUL-terminated, at most 25 characters; bytes after the NUL are kept as
  // read so that a file is written back unchanged.
  std::array<char, 26> name{};
  std::uint32_t score = 0;
};

struct HighScoreTable {
  std::array<HighScoreEntry, HighScorePlaces + 1> slots{};  // slot 10: candidate
};

}  // namespace gyr
