// GYR.STF as another node, an old version or a damaged disk may have left it:
// the input is the whole file. The table is loaded, offered one result,
// saved, and loaded again to see that the save kept what the table held.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "door/Visit.h"
#include "scores/HighScores.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreRecords.h"
#include "support/TestHost.h"

namespace {

using gyr::fuzz::Require;

constexpr std::size_t kRecordSize = 30;

// A name is read up to its NUL, and at most 25 characters when it has none.
bool NameFits(const gyr::HighScoreEntry& entry) { return gyr::EntryName(entry).size() <= 25; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gyr::testing::TestHost host;
  gyr::Visit visit(host);
  visit.scoreFilePath = gyr::fuzz::WriteScratchFile("GYR.STF", data, size);

  gyr::LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  auto& slots = visit.highScores.slots;
  for (int place = 0; place < gyr::kHighScorePlaces; ++place) {
    Require(NameFits(slots[static_cast<std::size_t>(place)]), "a loaded name is too long");
  }

  // The caller's name and result come from the bytes after the ten records,
  // so that the file's part keeps its meaning while the fuzzer varies them.
  const std::size_t tail = std::min(size, gyr::kHighScorePlaces * kRecordSize);
  const std::string name(reinterpret_cast<const char*>(data) + tail,
                         std::min<std::size_t>(size - tail, 40));
  std::uint32_t score = 0;
  if (size - tail >= 4) std::memcpy(&score, data + size - 4, 4);
  gyr::SubmitScore(visit.highScores, name, score);
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) {
    Require(slots[i].score >= slots[i + 1].score, "the table is not sorted after a result");
  }
  for (const auto& entry : slots) Require(NameFits(entry), "a name is too long after a result");

  gyr::SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  const std::string saved = gyr::fuzz::ReadScratchFile("GYR.STF");
  Require(saved.size() == gyr::kHighScorePlaces * kRecordSize, "the saved file is not ten records");

  gyr::testing::TestHost againHost;
  gyr::Visit again(againHost);
  again.scoreFilePath = visit.scoreFilePath;
  gyr::LoadHighScores(again.host, again.scoreFilePath, again.highScores);
  for (std::size_t place = 0; place < gyr::kHighScorePlaces; ++place) {
    Require(again.highScores.slots[place].name == slots[place].name,
            "a name changed between save and load");
    Require(again.highScores.slots[place].score == slots[place].score,
            "a score changed between save and load");
  }
  return 0;
}
