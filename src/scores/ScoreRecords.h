// GYR.STF's bytes: ten records of 30 bytes, no header. A record is the name
// (26 bytes, NUL-terminated; the bytes after the NUL are kept as they are)
// and the score (unsigned 32-bit, least significant byte first).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "scores/HighScoreTable.h"

namespace gyr {

inline constexpr std::size_t kScoreRecordSize = 30;
inline constexpr std::size_t kScoreFileSize = kScoreRecordSize * kHighScorePlaces;

// "Gyrandor" with 0: every place of a missing file, and the candidate for a
// result of 0.
HighScoreEntry DefaultHighScoreEntry();

// Places 1 to 10 from the bytes of a file, in the order it holds them; a place
// whose record the bytes do not hold whole gets the default entry. A name's 26
// bytes are kept as they are, even with no NUL among them.
void DecodeScoreRecords(std::string_view bytes, HighScoreTable& table);

// Places 1 to 10 as the 300 bytes of a file; the candidate slot is not written.
std::string EncodeScoreRecords(const HighScoreTable& table);

// The name of an entry as text: up to its NUL, at most 25 characters.
std::string EntryName(const HighScoreEntry& entry);

}  // namespace gyr
