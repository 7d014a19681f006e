// A sysop empties the high scores while nodes may be playing: the reset
// takes the lock the nodes save under, and a visit still in progress enters
// only its own results into the empty list.
#include <gtest/gtest.h>

#include "bbs/FolderLock.h"
#include "scores/HighScores.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreRecords.h"
#include "scores/ScoreReset.h"
#include "scores/ScoreTestSupport.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace gyr {
namespace {

using testing::Entry;
using testing::FileOf;

const std::string kEmptyList = FileOf({});

TEST(ResetScoreFile, ReplacesTheListAndGivesBackWhatItHeld) {
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "a file" : "no file");
    testing::TempDir dir;
    const std::string old = FileOf({Entry("Ann", 900), Entry("Bob", 100)});
    if (present) dir.Write("GYR.STF", old);
    const auto previous = ResetScoreFile(dir.File("GYR.STF"));
    ASSERT_TRUE(previous) << previous.Error();
    EXPECT_EQ(dir.Read("GYR.STF"), kEmptyList);
    EXPECT_EQ(*previous, present ? std::optional<std::string>(old) : std::nullopt);
  }
}

TEST(ResetScoreFile, AVisitInProgressKeepsOnlyItsOwnResults) {
  testing::TempDir dir;
  dir.Write("GYR.STF", FileOf({Entry("Old", 800), Entry("Older", 300)}));
  testing::TestHost host;
  host.SetSystemPath(dir.Path());
  testing::ScoreVisit visit(host);
  visit.scoreFilePath = dir.File("GYR.STF");
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SubmitScore(visit.highScores, "Ann", 500);

  const auto previous = ResetScoreFile(visit.scoreFilePath);
  ASSERT_TRUE(previous) << previous.Error();
  SubmitScore(visit.highScores, "Ann", 200);
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);

  EXPECT_EQ(dir.Read("GYR.STF"), FileOf({Entry("Ann", 500), Entry("Ann", 200)}));
}

}  // namespace
}  // namespace gyr
