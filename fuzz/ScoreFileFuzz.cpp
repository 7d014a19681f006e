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
#include "support/TestHost.h"

namespace {

using gyr::fuzz::Require;

constexpr std::size_t kRecordSize = 30;

bool NameEnds(const gyr::HighScoreEntry& entry) {
  return std::find(entry.name.begin(), entry.name.end(), '\0') != entry.name.end();
}

std::string NameOf(const gyr::HighScoreEntry& entry) {
  return std::string(entry.name.data(), std::find(entry.name.begin(), entry.name.end(), '\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gyr::testing::TestHost host;
  gyr::Visit visit(host);
  visit.ScoreFilePath = gyr::fuzz::WriteScratchFile("GYR.STF", data, size);

  gyr::LoadHighScores(visit);
  auto& slots = visit.highScores.slots;
  for (int place = 0; place < gyr::HighScorePlaces; ++place) {
    Require(NameEnds(slots[static_cast<std::size_t>(place)]), "a loaded name has no NUL");
  }

  // The caller's name and result come from the bytes after the ten records,
  // so that the file's part keeps its meaning while the fuzzer varies them.
  const std::size_t tail = std::min(size, gyr::HighScorePlaces * kRecordSize);
  const std::string name(reinterpret_cast<const char*>(data) + tail,
                         std::min<std::size_t>(size - tail, 40));
  std::uint32_t score = 0;
  if (size - tail >= 4) std::memcpy(&score, data + size - 4, 4);
  gyr::SubmitScore(visit.highScores, name, score);
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) {
    Require(slots[i].score >= slots[i + 1].score, "the table is not sorted after a result");
  }
  for (const auto& entry : slots) Require(NameEnds(entry), "a name has no NUL after a result");

  gyr::SaveHighScores(visit);
  Require(gyr::fuzz::ReadScratchFile("GYR.STF").size() == gyr::HighScorePlaces * kRecordSize,
          "the saved file is not ten records");

  gyr::testing::TestHost againHost;
  gyr::Visit again(againHost);
  again.ScoreFilePath = visit.ScoreFilePath;
  gyr::LoadHighScores(again);
  for (std::size_t place = 0; place < gyr::HighScorePlaces; ++place) {
    Require(NameOf(again.highScores.slots[place]) == NameOf(slots[place]),
            "a name changed between save and load");
    Require(again.highScores.slots[place].score == slots[place].score,
            "a score changed between save and load");
  }
  return 0;
}
