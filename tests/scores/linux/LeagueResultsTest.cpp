// A read-only score file (its mode) still lets the visit's results reach
// the league's queue.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "scores/HighScores.h"
#include "scores/LeagueResultsFixture.h"
#include "scores/ScoreEntry.h"

namespace gyr {
namespace {

TEST_F(LeagueResultsTest, AReadOnlyScoreFileStillQueues) {
  WriteLeague();
  dir.Write("GYR.STF", std::string(300, '\0'));
  ::chmod(dir.File("GYR.STF").c_str(), 0444);
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SubmitScore(visit.highScores, "Ann", 900);
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SaveHighScoresAfterHangUp(visit.host, visit.scoreFilePath, visit.highScores);
  EXPECT_EQ(Queued().size(), 1u);
}

}  // namespace
}  // namespace gyr
