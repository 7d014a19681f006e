// A visit's results reaching the board's league queue as the high scores
// are saved, and nothing at all on a board without a league.
#include <gtest/gtest.h>

#include "league/LeagueConfig.h"
#include "scores/HighScores.h"
#include "scores/LeagueResults.h"
#include "scores/LeagueResultsFixture.h"
#include "scores/ScoreEntry.h"

namespace gyr {
namespace {

TEST_F(LeagueResultsTest, ResultsAboveZeroAreQueuedOnceEach) {
  WriteLeague();
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SubmitScore(visit.highScores, "Ann", 900);
  SubmitScore(visit.highScores, "Bob", 0);
  SubmitScore(visit.highScores, "Ann", 1);  // below the board's tenth still counts
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SaveHighScoresAfterHangUp(visit.host, visit.scoreFilePath,
                            visit.highScores);  // a second save on the way out adds nothing
  const auto results = Queued();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].alias, "Ann");
  EXPECT_EQ(results[0].player, "ann");
  EXPECT_EQ(results[0].score, 900u);
  EXPECT_EQ(results[1].sequence, 2u);
  EXPECT_EQ(results[1].score, 1u);
  // The next visit's results are numbered on.
  testing::ScoreVisit next{host};
  next.scoreFilePath = visit.scoreFilePath;
  LoadHighScores(next.host, next.scoreFilePath, next.highScores);
  SubmitScore(next.highScores, "Cy", 50);
  SaveHighScores(next.host, next.scoreFilePath, next.highScores);
  ASSERT_EQ(Queued().size(), 3u);
  EXPECT_EQ(Queued()[2].sequence, 3u);
}

TEST_F(LeagueResultsTest, NoLeagueNoQueueAndABadOneIsLoggedWithTheLoss) {
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SubmitScore(visit.highScores, "Ann", 900);
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  EXPECT_FALSE(dir.Exists("GYRLEAGUE.Q"));
  EXPECT_TRUE(host.Log().empty());

  dir.Write("GYRLEAGUE.INI", "League = fsx\n");
  SubmitScore(visit.highScores, "Bob", 700);
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  EXPECT_FALSE(dir.Exists("GYRLEAGUE.Q"));
  ASSERT_FALSE(host.Log().empty());
  EXPECT_NE(host.Log().back().find("lost: Bob 700"), std::string::npos) << host.Log().back();
}

}  // namespace
}  // namespace gyr
