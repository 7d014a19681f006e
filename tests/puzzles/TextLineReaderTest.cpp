#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "puzzles/TextLineReader.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

// The reading rule, one character at a time: pieces of at most 69
// characters, a line end included; CR LF is one line end, a lone CR a
// character like any other.
std::vector<std::string> ReferencePieces(const std::string& bytes) {
  std::vector<std::string> pieces;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string piece;
    while (piece.size() < TextLineReader::kLimit - 1 && i < bytes.size()) {
      const char c = bytes[i++];
      if (c == '\r' && i < bytes.size() && bytes[i] == '\n') {
        ++i;
        piece += '\n';
        break;
      }
      piece += c;
      if (c == '\n') break;
    }
    pieces.push_back(piece);
  }
  return pieces;
}

std::vector<std::string> ReadPieces(const std::string& path) {
  TextLineReader reader(path);
  std::vector<std::string> pieces;
  std::string piece;
  while (reader.ReadLine(piece)) pieces.push_back(piece);
  return pieces;
}

// Files large enough to cross the reader's buffer several times, with line
// ends placed so that pieces end on, just before and just after the limit.
TEST(TextLineReader, ReadsPiecesLikeTheCharacterRuleAcrossBufferEdges) {
  testing::TempDir dir;
  std::mt19937 random(12345);
  for (int round = 0; round < 12; ++round) {
    std::string bytes;
    const std::size_t size = 150'000 + random() % 100'000;
    while (bytes.size() < size) {
      const auto run = static_cast<std::size_t>(random() % 75);
      bytes.append(run, static_cast<char>('A' + random() % 26));
      switch (random() % 4) {
        case 0:
          bytes += "\r\n";
          break;
        case 1:
          bytes += '\n';
          break;
        case 2:
          bytes += '\r';
          break;
        default:
          break;
      }
    }
    dir.Write("GYR.WRD", bytes);
    ASSERT_EQ(ReadPieces(dir.File("GYR.WRD")), ReferencePieces(bytes)) << "round " << round;
  }
}

TEST(TextLineReader, SkippingCountsTheSamePiecesAsReading) {
  testing::TempDir dir;
  const std::string bytes = std::string(68, 'A') + "\r\n" + std::string(69, 'B') + "\r\n\n" +
                            std::string(200, 'C') + "\rD";
  dir.Write("GYR.WRD", bytes);
  TextLineReader reader(dir.File("GYR.WRD"));
  std::size_t skipped = 0;
  while (reader.SkipLine()) ++skipped;
  EXPECT_EQ(skipped, ReferencePieces(bytes).size());
}

}  // namespace
}  // namespace gyr
