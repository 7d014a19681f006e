/*
 * Converts between the table's ten places and the file's fixed-size records. Decoding takes each
 * place from the bytes or gives it the default entry, and encoding writes all ten, so a short file
 * comes back at full length once it is encoded again. Neither direction touches the candidate
 * slot.
 */
#include "scores/ScoreRecords.h"

#include <algorithm>
#include <cstring>

namespace gyr {
namespace {

constexpr std::size_t kScoreOffset = kHighScoreNameSize;

// Takes unsigned bytes so that values above 127 are not sign-extended. Bytes 10 27 00 00 (hex)
// give 0x2710, which is 10000.
std::uint32_t ReadLittleEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

void WriteLittleEndian32(std::uint32_t value, char* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

HighScoreEntry DefaultHighScoreEntry() {
  HighScoreEntry entry;
  std::memcpy(entry.name.data(), kDefaultHighScoreName, std::strlen(kDefaultHighScoreName));
  return entry;
}

void DecodeScoreRecords(std::string_view bytes, HighScoreTable& table) {
  for (std::size_t place = 0; place < kHighScorePlaces; ++place) {
    HighScoreEntry& entry = table.slots[place];
    const std::size_t start = place * kScoreRecordSize;
    // With 65 bytes, places 0 and 1 are whole; place 2 would end at 90, so it and the later ones
    // get the default.
    if (start + kScoreRecordSize > bytes.size()) {
      entry = DefaultHighScoreEntry();
      continue;
    }
    const auto* record = reinterpret_cast<const unsigned char*>(bytes.data() + start);
    // Kept byte for byte, a name without its NUL too, so that the record is
    // written back as it was read; EntryName reads at most 25 characters.
    std::memcpy(entry.name.data(), record, kHighScoreNameSize);
    entry.score = ReadLittleEndian32(record + kScoreOffset);
  }
}

std::string EncodeScoreRecords(const HighScoreTable& table) {
  std::string bytes(kScoreFileSize, '\0');
  for (std::size_t place = 0; place < kHighScorePlaces; ++place) {
    char* record = bytes.data() + place * kScoreRecordSize;
    std::memcpy(record, table.slots[place].name.data(), kHighScoreNameSize);
    WriteLittleEndian32(table.slots[place].score, record + kScoreOffset);
  }
  return bytes;
}

std::string EntryName(const HighScoreEntry& entry) {
  // last is the 26th byte: find returns it when no NUL comes earlier, which caps the name at 25
  // characters.
  const auto last = entry.name.begin() + (kHighScoreNameSize - 1);
  return std::string(entry.name.begin(), std::find(entry.name.begin(), last, '\0'));
}

}  // namespace gyr
