// A visit's results reaching the board's league queue as the high scores
// are saved, and nothing at all on a board without a league.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "league/LeagueConfig.h"
#include "league/LeagueQueue.h"
#include "scores/HighScores.h"
#include "scores/LeagueResults.h"
#include "scores/ScoreEntry.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "visit/Visit.h"

namespace gyr {
namespace {

class LeagueResultsTest : public ::testing::Test {
 protected:
  void SetUp() override { visit.ScoreFilePath = dir.File("GYR.STF"); }

  void WriteLeague() {
    dir.Write("GYRLEAGUE.INI",
              "League = fsx\nBoard = ALPHA\nAddress = 21:1/101\nHub = 21:1/100\n"
              "Outbound = /nonexistent/out\nInbound = /nonexistent/in\n"
              "PrivateKey = /nonexistent/key\n");
  }

  std::vector<league::Result> Queued() {
    std::string reason;
    auto queue = league::DecodeQueue(dir.Read("GYRLEAGUE.Q"), "ALPHA", reason);
    EXPECT_TRUE(queue) << reason;
    return queue ? queue->results : std::vector<league::Result>{};
  }

  testing::TempDir dir;
  testing::TestHost host;
  Visit visit{host};
};

TEST_F(LeagueResultsTest, ResultsAboveZeroAreQueuedOnceEach) {
  WriteLeague();
  LoadHighScores(visit);
  SubmitScore(visit.highScores, "Ann", 900);
  SubmitScore(visit.highScores, "Bob", 0);
  SubmitScore(visit.highScores, "Ann", 1);  // below the board's tenth still counts
  SaveHighScores(visit);
  SaveHighScoresAfterHangUp(visit);  // a second save on the way out adds nothing
  const auto results = Queued();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].alias, "Ann");
  EXPECT_EQ(results[0].player, "ann");
  EXPECT_EQ(results[0].score, 900u);
  EXPECT_EQ(results[1].sequence, 2u);
  EXPECT_EQ(results[1].score, 1u);
  // The next visit's results are numbered on.
  Visit next{host};
  next.ScoreFilePath = visit.ScoreFilePath;
  LoadHighScores(next);
  SubmitScore(next.highScores, "Cy", 50);
  SaveHighScores(next);
  ASSERT_EQ(Queued().size(), 3u);
  EXPECT_EQ(Queued()[2].sequence, 3u);
}

TEST_F(LeagueResultsTest, AReadOnlyScoreFileStillQueues) {
  WriteLeague();
  dir.Write("GYR.STF", std::string(300, '\0'));
  ::chmod(dir.File("GYR.STF").c_str(), 0444);
  LoadHighScores(visit);
  SubmitScore(visit.highScores, "Ann", 900);
  SaveHighScores(visit);
  SaveHighScoresAfterHangUp(visit);
  EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(LeagueResultsTest, NoLeagueNoQueueAndABadOneIsLoggedWithTheLoss) {
  LoadHighScores(visit);
  SubmitScore(visit.highScores, "Ann", 900);
  SaveHighScores(visit);
  EXPECT_FALSE(dir.Exists("GYRLEAGUE.Q"));
  EXPECT_TRUE(host.Log().empty());

  dir.Write("GYRLEAGUE.INI", "League = fsx\n");
  SubmitScore(visit.highScores, "Bob", 700);
  SaveHighScores(visit);
  EXPECT_FALSE(dir.Exists("GYRLEAGUE.Q"));
  ASSERT_FALSE(host.Log().empty());
  EXPECT_NE(host.Log().back().text.find("lost: Bob 700"), std::string::npos)
      << host.Log().back().text;
}

}  // namespace
}  // namespace gyr
