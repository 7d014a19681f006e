/*
 * Renders the high score table as UTF-8 text, one line per place, from a score file or its bytes.
 */
#include "app/ScoreList.h"

#include <cstdio>

#include "ansi/Cp437.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreRecords.h"
#include "term/PlainText.h"

namespace gyr {

std::string FormatScoreList(const std::string& scoreFilePath) {
  // A failed read becomes empty bytes, which still print every place.
  return FormatScoreRecords(ReadScoreFile(scoreFilePath).ValueOr(std::string()));
}

std::string FormatScoreRecords(const std::string& bytes) {
  HighScoreTable table;
  DecodeScoreRecords(bytes, table);
  std::string out;
  for (int place = 1; place <= kHighScorePlaces; ++place) {
    const HighScoreEntry& entry = table.slots[static_cast<std::size_t>(place - 1)];
    // Padding is counted in CP437 characters, before the UTF-8 conversion.
    char line[64];
    // A line takes 41 characters, 42 with a ten-digit score, so 64 bytes suffice.
    std::snprintf(line, sizeof line, "%2d.  %-25.25s %9u\n", place,
                  PlainText(EntryName(entry)).c_str(), static_cast<unsigned>(entry.score));
    out += Cp437ToUtf8(line);
  }
  return out;
}

}  // namespace gyr
