#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bbs/ActivityFile.h"
#include "door/Visit.h"
#include "door/detail/HighScoreScreen.h"
#include "scores/HighScores.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreTestSupport.h"
#include "settings/NodeActivity.h"
#include "support/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "term/PlainText.h"

namespace gyr {
namespace {

using testing::Entry;

// Records what the host's pause found waiting instead of waiting for Enter,
// and what other nodes could read as this caller's activity: once the screen
// first changes and during the pause.
class PauseSpyHost : public testing::TestHost {
 public:
  void WaitForEnter(std::string_view prompt) override {
    prompts.emplace_back(prompt);
    firstKeyInPause = PollKey();
    activityInPause = Activity();
  }
  void SetColour(std::uint8_t attribute) override {
    Watch();
    TestHost::SetColour(attribute);
  }
  void MoveCursor(int column, int row) override {
    Watch();
    TestHost::MoveCursor(column, row);
  }
  void PutString(std::string_view text) override {
    Watch();
    TestHost::PutString(text);
  }

  std::vector<std::string> prompts;
  int firstKeyInPause = -1;
  bool watching = false;
  std::optional<std::string> activityAtFirstMove;
  std::string activityInPause;

 private:
  void Watch() {
    if (watching && !activityAtFirstMove) activityAtFirstMove = Activity();
  }
  // This node's activity text, up to its NUL.
  std::string Activity() const {
    std::ifstream in(Variables().systemPath + kActivityFileName, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
  }
};

class HighScoreScreenTest : public ::testing::Test {
 protected:
  HighScoreScreenTest() {
    host.SetSystemPath(dir.Path());
    visit.scoreFilePath = dir.File("GYR.STF");
    visit.settings.enterPex = "Press ENTER";
    // Something in the work area for the list to clear away.
    for (int row = 5; row <= 15; ++row) {
      host.MoveCursor(2, row);
      host.PutString(std::string(58, 'x'));
    }
    host.watching = true;
  }

  testing::TempDir dir;
  PauseSpyHost host;
  Visit visit{host};
};

TEST_F(HighScoreScreenTest, ListsTheDefaultTableInTheWorkArea) {
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  ShowHighScores(visit.host, visit.highScores, visit.settings.enterPex, visit.scoreFilePath);
  const auto fixture = testing::ScreenFixture::Load(
      testing::ScreenFixture::SourcePath("door/fixtures/high_scores_default.txt"));
  EXPECT_EQ(testing::CompareScreen(host.Screen(), fixture), "") << host.Screen().Dump();
  EXPECT_EQ(host.Screen().Column(), 1);
  EXPECT_EQ(host.Screen().Row(), 22);
  EXPECT_EQ(host.prompts, std::vector<std::string>{"Press ENTER"});
  EXPECT_EQ(dir.Read(kActivityFileName).substr(0, 23), std::string("Gyrandor : High scores\0", 23));
}

TEST_F(HighScoreScreenTest, TellsOtherNodesBeforeTheListAppears) {
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  ShowHighScores(visit.host, visit.highScores, visit.settings.enterPex, visit.scoreFilePath);
  EXPECT_EQ(host.activityAtFirstMove, "Gyrandor : High scores");
  EXPECT_EQ(host.activityInPause, "Gyrandor : High scores");
}

TEST_F(HighScoreScreenTest, NamesAndScoresStandInTheirColumns) {
  visit.highScores = testing::Table({
      Entry("Bo", 4294967295u),                    // ten digits take column 50
      Entry("ABCDEFGHIJKLMNOPQRSTUVWXY", 123456),  // the full 25
      Entry("Esc\x1B[2J\x07", 7),                  // controls shown, never obeyed
  });
  SubmitScore(visit.highScores, "123456789012345678901234567890", 5);
  ShowHighScores(visit.host, visit.highScores, visit.settings.enterPex, visit.scoreFilePath);
  const auto& screen = host.Screen();
  EXPECT_EQ(screen.Text(5, 10, 50), " 1.  Bo                        4294967295");
  EXPECT_EQ(screen.Text(6, 10, 50), " 2.  ABCDEFGHIJKLMNOPQRSTUVWXY    123456 ");
  EXPECT_EQ(screen.Text(7, 10, 50), " 3.  Esc\xFA[2J\xFA" + std::string(26, ' ') + "7 ");
  EXPECT_EQ(screen.Text(8, 10, 50), " 4.  1234567890123456789012345         5 ");
  EXPECT_EQ(screen.Text(9, 10, 50), " 5.  Gyrandor                          0 ");
  EXPECT_EQ(host.Output().find('\x1B'), std::string::npos);
  EXPECT_EQ(host.Output().find('\x07'), std::string::npos);
  // The file keeps the name's bytes; only the screen shows the placeholder.
  EXPECT_EQ(EntryName(visit.highScores.slots[2]), "Esc\x1B[2J\x07");
}

TEST_F(HighScoreScreenTest, ThrowsAwayKeysBeforeAndAfterThePause) {
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  host.QueueKeys("ab");  // typed while the list was drawn
  host.QueueEmptyPolls(1);
  host.QueueKey('\r');   // the key the pause waits for
  host.QueueKeys("cd");  // left over when the pause returns
  host.QueueEmptyPolls(1);
  ShowHighScores(visit.host, visit.highScores, visit.settings.enterPex, visit.scoreFilePath);
  EXPECT_EQ(host.firstKeyInPause, '\r');
  EXPECT_TRUE(host.ScriptDone());
}

}  // namespace
}  // namespace gyr
