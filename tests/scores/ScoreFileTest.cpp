#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "scores/HighScores.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreRecords.h"
#include "scores/ScoreTestSupport.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace gyr {
namespace {

using testing::Entry;
using testing::FileOf;
using testing::Record;

class ScoreFileTest : public ::testing::Test {
 protected:
  ScoreFileTest() {
    host.SetSystemPath(dir.Path());
    visit.scoreFilePath = dir.File("GYR.STF");
  }

  testing::TempDir dir;
  testing::TestHost host;
  testing::ScoreVisit visit{host};
};

std::string DefaultRecord() { return std::string("Gyrandor") + std::string(22, '\0'); }

TEST_F(ScoreFileTest, WithoutAFileTheTableIsDefaultAndTheSaveCreatesTenRecords) {
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  EXPECT_FALSE(dir.Exists("GYR.STF"));  // loading creates nothing
  for (int k = 0; k < kHighScorePlaces; ++k) {
    EXPECT_EQ(EntryName(visit.highScores.slots[k]), "Gyrandor");
    EXPECT_EQ(visit.highScores.slots[k].score, 0u);
  }
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  const std::string bytes = dir.Read("GYR.STF");
  ASSERT_EQ(bytes.size(), 300u);
  for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(Record(bytes, k), DefaultRecord()) << k;
  EXPECT_FALSE(dir.Exists("GYR.STF.TMP"));
}

TEST_F(ScoreFileTest, WritesTheScoreLeastSignificantByteFirst) {
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SubmitScore(visit.highScores, "Winner", 100000);
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  const std::string record = Record(dir.Read("GYR.STF"), 0);
  EXPECT_EQ(record.substr(0, 7), std::string("Winner\0", 7));
  EXPECT_EQ(record.substr(26), std::string("\xA0\x86\x01\x00", 4));
  EXPECT_EQ(Record(dir.Read("GYR.STF"), 1), DefaultRecord());
}

// A file from another installation: names with leftovers after their NUL,
// scores in no order. Loaded and saved, it comes back byte for byte, even
// when the visit offered a result that did not enter.
TEST_F(ScoreFileTest, KeepsTheBytesAfterEachNameAndTheFileOrder) {
  std::string file;
  for (int k = 0; k < 10; ++k) {
    std::string name = "Name" + std::to_string(k) + '\0';
    name += std::string(26 - name.size(), static_cast<char>(0xA0 + k));
    const std::uint32_t score = 1000u + static_cast<std::uint32_t>((k * 7) % 10) * 111u;
    file +=
        name + std::string{static_cast<char>(score & 0xFF), static_cast<char>(score >> 8), 0, 0};
  }
  dir.Write("GYR.STF", file);
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  EXPECT_EQ(EntryName(visit.highScores.slots[3]), "Name3");
  EXPECT_EQ(visit.highScores.slots[3].score, 1000u + 1u * 111u);
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  EXPECT_EQ(dir.Read("GYR.STF"), file);
}

TEST_F(ScoreFileTest, ReadsShortLongAndOddFiles) {
  const std::string full = FileOf(
      {Entry("One", 10), Entry("Two", 9), Entry("Three", 8), Entry("Four", 7), Entry("Five", 6),
       Entry("Six", 5), Entry("Seven", 4), Entry("Eight", 3), Entry("Nine", 2), Entry("Ten", 1)});
  struct Case {
    const char* what;
    std::string bytes;
    std::string firstName;
    std::uint32_t firstScore;
    std::string secondName;
    std::uint32_t secondScore;
    std::string tenthName;
  };
  const std::string ff(300, '\xFF');
  const std::string noNul = std::string(26, 'X') + std::string("\x05\x00\x00\x00", 4);
  for (const Case& c : {
           Case{"empty", "", "Gyrandor", 0, "Gyrandor", 0, "Gyrandor"},
           Case{"29 bytes", full.substr(0, 29), "Gyrandor", 0, "Gyrandor", 0, "Gyrandor"},
           Case{"one record", full.substr(0, 30), "One", 10, "Gyrandor", 0, "Gyrandor"},
           Case{"one and a half", full.substr(0, 45), "One", 10, "Gyrandor", 0, "Gyrandor"},
           Case{"301 bytes", full + "Z", "One", 10, "Two", 9, "Ten"},
           Case{"all 0xFF", ff, std::string(25, '\xFF'), 0xFFFFFFFFu, std::string(25, '\xFF'),
                0xFFFFFFFFu, std::string(25, '\xFF')},
           Case{"name without NUL", noNul + full.substr(30), std::string(25, 'X'), 5, "Two", 9,
                "Ten"},
       }) {
    dir.Write("GYR.STF", c.bytes);
    LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
    const auto& slots = visit.highScores.slots;
    EXPECT_EQ(EntryName(slots[0]), c.firstName) << c.what;
    EXPECT_EQ(slots[0].score, c.firstScore) << c.what;
    EXPECT_EQ(EntryName(slots[1]), c.secondName) << c.what;
    EXPECT_EQ(slots[1].score, c.secondScore) << c.what;
    EXPECT_EQ(EntryName(slots[9]), c.tenthName) << c.what;

    // Saved again, every odd file becomes ten whole records: each record the
    // file held comes back byte for byte (a name without its NUL included),
    // the places it did not hold as the default entry.
    SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
    const std::string saved = dir.Read("GYR.STF");
    ASSERT_EQ(saved.size(), 300u) << c.what;
    const std::size_t whole = std::min<std::size_t>(c.bytes.size() / 30 * 30, 300);
    EXPECT_EQ(saved.substr(0, whole), c.bytes.substr(0, whole)) << c.what;
    if (whole < 300) {
      EXPECT_EQ(saved.substr(whole, 9), std::string("Gyrandor\0", 9)) << c.what;
    }
  }
}

// Most visits change nothing: their save finds the very bytes it would write
// already on disk and leaves the file alone (no temporary file, sync or
// rename: the file keeps the old time it was given, which a file renamed into
// place would not). A result that enters, or a file that is not ten
// whole records, is written as ever.
TEST_F(ScoreFileTest, ASaveOfTheBytesAlreadyThereWritesNothing) {
  const std::string ranked =
      FileOf({Entry("A", 1000), Entry("B", 900), Entry("C", 800), Entry("D", 700), Entry("E", 600),
              Entry("F", 500), Entry("G", 400), Entry("H", 300), Entry("I", 200), Entry("J", 100)});
  const std::string sparse = FileOf({Entry("Ann", 500), Entry("Bob", 400)});
  struct Case {
    const char* what;
    std::string before;
    std::optional<std::uint32_t> result;  // none: no game played
    bool written;
  };
  for (const Case& c : {
           Case{"no game", ranked, std::nullopt, false},
           Case{"no game, default places", sparse, std::nullopt, false},
           Case{"a result of 0", sparse, 0u, false},
           Case{"a result below place 10", ranked, 50u, false},
           Case{"a result that enters", ranked, 450u, true},
           Case{"a file one byte too long", ranked + "Z", std::nullopt, true},
           Case{"a file cut short", ranked.substr(0, 290), std::nullopt, true},
       }) {
    dir.Write("GYR.STF", c.before);
    const std::filesystem::path file = dir.File("GYR.STF");
    const auto old = std::filesystem::last_write_time(file) - std::chrono::hours(24);
    std::filesystem::last_write_time(file, old);
    LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
    if (c.result) SubmitScore(visit.highScores, "Cy", *c.result);
    SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
    EXPECT_EQ(std::filesystem::last_write_time(file) != old, c.written) << c.what;
    const std::string saved = dir.Read("GYR.STF");
    EXPECT_EQ(saved.size(), 300u) << c.what;
    EXPECT_EQ(saved, EncodeScoreRecords(visit.highScores)) << c.what;
    EXPECT_TRUE(host.Log().empty()) << c.what;
  }
}

TEST_F(ScoreFileTest, AFolderThatCannotBeWrittenLogsTheLostResult) {
  // A folder that is not there cannot be written by anyone, root included.
  visit.scoreFilePath = dir.File("missing/GYR.STF");
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SubmitScore(visit.highScores, "Lost", 300);
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  EXPECT_FALSE(dir.Exists("missing"));
  ASSERT_EQ(host.Log().size(), 1u);
  EXPECT_EQ(host.Log()[0],
            "Gyr 1.0 : high scores not saved (the lock file cannot be used: No such file or "
            "directory); lost: Lost 300");
  EXPECT_TRUE(host.Output().empty());
  // Logged once: the save on a later hang-up does not log it again.
  SaveHighScoresAfterHangUp(visit.host, visit.scoreFilePath, visit.highScores);
  EXPECT_EQ(host.Log().size(), 1u);
}

TEST_F(ScoreFileTest, ALeftoverTemporaryFileFromAKilledSaveDoesNoHarm) {
  dir.Write("GYR.STF.TMP", "half a file");
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SubmitScore(visit.highScores, "Fine", 42);
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  EXPECT_EQ(dir.Read("GYR.STF.TMP"), "half a file");  // not ours: the save's name is its own
  EXPECT_EQ(EntryName(visit.highScores.slots[0]), "Fine");
  EXPECT_EQ(Record(dir.Read("GYR.STF"), 0).substr(0, 5), std::string("Fine\0", 5));
}

}  // namespace
}  // namespace gyr
