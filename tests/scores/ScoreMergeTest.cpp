// Several nodes share GYR.STF: what each visit entered must survive the others'
// saves, and a visit cut off after its games keeps its results.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// One node's visit on the shared folder.
struct Node {
  explicit Node(const testing::TempDir& dir) {
    host.SetSystemPath(dir.Path());
    visit.scoreFilePath = dir.File("GYR.STF");
  }
  testing::TestHost host;
  testing::ScoreVisit visit{host};
};

class ScoreMergeTest : public ::testing::Test {
 protected:
  std::unique_ptr<Node> NewNode() { return std::make_unique<Node>(dir); }

  // "name=score" for places 1 to 10 of the file as a new visit loads it.
  std::vector<std::string> OnDisk() {
    Node reader(dir);
    LoadHighScores(reader.visit.host, reader.visit.scoreFilePath, reader.visit.highScores);
    std::vector<std::string> out;
    for (int k = 0; k < kHighScorePlaces; ++k) {
      const auto& entry = reader.visit.highScores.slots[static_cast<std::size_t>(k)];
      out.push_back(EntryName(entry) + "=" + std::to_string(entry.score));
    }
    return out;
  }

  testing::TempDir dir;
};

std::vector<std::string> WithDefaults(std::vector<std::string> places) {
  while (places.size() < kHighScorePlaces) places.push_back("Gyrandor=0");
  return places;
}

TEST_F(ScoreMergeTest, TwoVisitsThatLoadedTheSameFileBothKeepTheirResults) {
  dir.Write("GYR.STF", FileOf({Entry("Old", 400)}));
  auto first = NewNode();
  auto second = NewNode();
  auto idle = NewNode();  // loads too, plays nothing, leaves last
  LoadHighScores(first->visit.host, first->visit.scoreFilePath, first->visit.highScores);
  LoadHighScores(second->visit.host, second->visit.scoreFilePath, second->visit.highScores);
  LoadHighScores(idle->visit.host, idle->visit.scoreFilePath, idle->visit.highScores);

  SubmitScore(first->visit.highScores, "Ann", 500);
  SubmitScore(first->visit.highScores, "Ann", 0);
  SubmitScore(second->visit.highScores, "Bob", 700);
  SubmitScore(second->visit.highScores, "Bob", 300);
  SaveHighScores(first->visit.host, first->visit.scoreFilePath, first->visit.highScores);
  SaveHighScores(second->visit.host, second->visit.scoreFilePath, second->visit.highScores);
  SaveHighScores(idle->visit.host, idle->visit.scoreFilePath, idle->visit.highScores);

  EXPECT_EQ(OnDisk(), WithDefaults({"Bob=700", "Ann=500", "Old=400", "Bob=300"}));
  // The visit's own table is what it saved.
  EXPECT_EQ(EntryName(second->visit.highScores.slots[1]), "Ann");
  EXPECT_TRUE(second->visit.highScores.submitted.empty());
}

TEST_F(ScoreMergeTest, ResultsEnteredIntoAFullerTableFollowTheSameRules) {
  // Meanwhile another node filled the table; this visit's 150 no longer
  // belongs in it, its 900 does, directly above the other 900.
  auto other = NewNode();
  auto mine = NewNode();
  LoadHighScores(other->visit.host, other->visit.scoreFilePath, other->visit.highScores);
  LoadHighScores(mine->visit.host, mine->visit.scoreFilePath, mine->visit.highScores);
  for (std::uint32_t score = 1000; score >= 200; score -= 100) {
    SubmitScore(other->visit.highScores, "Other", score);
  }
  SaveHighScores(other->visit.host, other->visit.scoreFilePath, other->visit.highScores);
  SubmitScore(mine->visit.highScores, "Mine", 150);
  SubmitScore(mine->visit.highScores, "Mine", 900);
  SaveHighScores(mine->visit.host, mine->visit.scoreFilePath, mine->visit.highScores);
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"Other=1000", "Mine=900", "Other=900", "Other=800",
                                                "Other=700", "Other=600", "Other=500", "Other=400",
                                                "Other=300", "Other=200"}));
}

// Each of this visit's games is offered again to the table another node saved
// meanwhile, in the order played: a result of 0 and a result that entered
// nowhere still sort the table once each, and so move its equal scores.
TEST_F(ScoreMergeTest, ResultsEnterTheFreshTableOneByOneInTheOrderPlayed) {
  struct Game {
    const char* name;
    std::uint32_t score;
  };
  struct Case {
    std::vector<Game> games;
    std::vector<std::string> places;
  };
  for (const Case& c : {
           Case{{{"N", 300}, {"N", 0}},
                {"A=500", "C=400", "B=400", "E=300", "D=300", "F=300", "N=300", "O=250", "H=200",
                 "G=200"}},
           Case{{{"N", 300}, {"M", 50}, {"N", 0}},  // 50 is below place 10 in both tables
                {"A=500", "B=400", "C=400", "F=300", "N=300", "E=300", "D=300", "O=250", "G=200",
                 "H=200"}},
       }) {
    dir.Write("GYR.STF", FileOf({Entry("A", 500), Entry("B", 400), Entry("C", 400), Entry("D", 300),
                                 Entry("E", 300), Entry("F", 300), Entry("G", 200), Entry("H", 200),
                                 Entry("I", 100), Entry("J", 100)}));
    auto other = NewNode();
    auto mine = NewNode();
    LoadHighScores(other->visit.host, other->visit.scoreFilePath, other->visit.highScores);
    LoadHighScores(mine->visit.host, mine->visit.scoreFilePath, mine->visit.highScores);
    SubmitScore(other->visit.highScores, "O", 250);
    SaveHighScores(other->visit.host, other->visit.scoreFilePath, other->visit.highScores);
    for (const Game& game : c.games) SubmitScore(mine->visit.highScores, game.name, game.score);
    SaveHighScores(mine->visit.host, mine->visit.scoreFilePath, mine->visit.highScores);
    EXPECT_EQ(OnDisk(), c.places) << c.games.size() << " games";
  }
}

TEST_F(ScoreMergeTest, AnUnchangedFileIsWrittenExactlyAsTheVisitsTable) {
  dir.Write("GYR.STF", FileOf({Entry("C", 300), Entry("A", 300), Entry("B", 300)}));
  auto node = NewNode();
  LoadHighScores(node->visit.host, node->visit.scoreFilePath, node->visit.highScores);
  SubmitScore(node->visit.highScores, "Me", 300);
  SubmitScore(node->visit.highScores, "Me", 0);
  const std::string table = EncodeScoreRecords(node->visit.highScores);
  SaveHighScores(node->visit.host, node->visit.scoreFilePath, node->visit.highScores);
  EXPECT_EQ(dir.Read("GYR.STF"), table);
  EXPECT_TRUE(dir.Exists("GYR.STF.LCK"));
  EXPECT_FALSE(dir.Exists("GYR.STF.TMP"));
}

TEST_F(ScoreMergeTest, ASecondSaveEntersNothingTwice) {
  auto node = NewNode();
  auto other = NewNode();
  LoadHighScores(node->visit.host, node->visit.scoreFilePath, node->visit.highScores);
  LoadHighScores(other->visit.host, other->visit.scoreFilePath, other->visit.highScores);
  SubmitScore(node->visit.highScores, "Once", 500);
  SaveHighScores(node->visit.host, node->visit.scoreFilePath, node->visit.highScores);
  SubmitScore(other->visit.highScores, "Other", 100);
  SaveHighScores(other->visit.host, other->visit.scoreFilePath, other->visit.highScores);
  // The hang-up handler after the normal save, and a stray second save.
  SaveHighScoresAfterHangUp(node->visit.host, node->visit.scoreFilePath, node->visit.highScores);
  SaveHighScores(node->visit.host, node->visit.scoreFilePath, node->visit.highScores);
  EXPECT_EQ(OnDisk(), WithDefaults({"Once=500", "Other=100"}));
}

TEST_F(ScoreMergeTest, AVisitCutOffAfterItsGamesKeepsItsResults) {
  auto played = NewNode();
  LoadHighScores(played->visit.host, played->visit.scoreFilePath, played->visit.highScores);
  SubmitScore(played->visit.highScores, "Gone", 800);
  SaveHighScoresAfterHangUp(played->visit.host, played->visit.scoreFilePath,
                            played->visit.highScores);
  EXPECT_EQ(OnDisk(), WithDefaults({"Gone=800"}));
}

TEST_F(ScoreMergeTest, AVisitCutOffWithoutResultsLeavesTheFileAlone) {
  auto idle = NewNode();
  LoadHighScores(idle->visit.host, idle->visit.scoreFilePath, idle->visit.highScores);
  SaveHighScoresAfterHangUp(idle->visit.host, idle->visit.scoreFilePath, idle->visit.highScores);
  EXPECT_FALSE(dir.Exists("GYR.STF"));

  // Cut off before the table was even loaded: nothing it holds is of use.
  auto early = NewNode();
  SubmitScore(early->visit.highScores, "Early", 10);
  SaveHighScoresAfterHangUp(early->visit.host, early->visit.scoreFilePath, early->visit.highScores);
  EXPECT_FALSE(dir.Exists("GYR.STF"));
}

}  // namespace
}  // namespace gyr
