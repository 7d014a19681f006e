// The league's page of the high-score view: offered only with a league,
// turned to with L and back, left with Enter as ever.
#include <gtest/gtest.h>

#include "door/Visit.h"
#include "door/detail/HighScoreScreen.h"
#include "host/Host.h"
#include "league/LeagueConfig.h"
#include "league/LeagueFormat.h"
#include "scores/HighScores.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace gyr {
namespace {

class LeaguePageTest : public ::testing::Test {
 protected:
  LeaguePageTest() {
    host.SetSystemPath(dir.Path());
    visit.scoreFilePath = dir.File("GYR.STF");
    LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  }

  void WriteLeague() {
    dir.Write(league::kConfigName,
              "League = fsxnet\nBoard = ALPHA\nAddress = 21:1/101\nHub = 21:1/100\n"
              "Outbound = /x/out\nInbound = /x/in\nPrivateKey = /x/key\n");
  }

  void WriteTable() {
    league::Table table{"fsxnet", 3, 0, {}, {}};
    table.places.push_back({987654, "BETA", "Bea", 1, 1});
    // A name from another board with a terminal control in it, and one too
    // long for the line.
    table.places.push_back({5000, "GAMMA", "Cy\x1b[2J", 2, 1});
    table.places.push_back({10, "ALPHA", "ABCDEFGHIJKLMNOPQRSTUVWXY", 3, 1});
    table.places.back().board = "A-VERY-LONG-BOARD-NAME";
    dir.Write(league::kTableName,
              league::SignedFile(league::TableBody(table), std::string(64, '\0')));
  }

  testing::TempDir dir;
  testing::TestHost host;
  Visit visit{host};
};

TEST_F(LeaguePageTest, WithoutALeagueTheHostsPauseAsEver) {
  WriteTable();  // a table left behind is not a league
  host.QueueEmptyPolls(1);
  host.QueueKeys("l\r");
  ShowHighScores(visit.host, visit.highScores, visit.settings.enterPex, visit.scoreFilePath);
  EXPECT_EQ(host.Screen().Text(5, 10, 49).substr(0, 14), " 1.  Gyrandor ");
  EXPECT_EQ(host.CountEvents("wait-enter"), 1);
}

TEST_F(LeaguePageTest, LTurnsToTheLeaguesTenAndBackAndEnterLeaves) {
  WriteLeague();
  WriteTable();
  host.QueueEmptyPolls(1);
  host.QueueKeys("xL");
  // The keys run out on the league's page: the caller hung up there.
  EXPECT_THROW(
      ShowHighScores(visit.host, visit.highScores, visit.settings.enterPex, visit.scoreFilePath),
      DoorExit);
  const auto& screen = host.Screen();
  EXPECT_EQ(screen.Text(5, 6, 18), "League fsxnet");
  EXPECT_EQ(screen.Text(6, 6, 57), " 1.  Bea @ BETA                               987654");
  EXPECT_EQ(screen.Text(7, 6, 57), " 2.  Cy\xFA[2J @ GAMMA                             5000");
  EXPECT_EQ(screen.Text(8, 6, 57), " 3.  ABCDEFGHIJKLMNOPQRSTUVWXY @ A-VERY-LO        10");
  EXPECT_EQ(screen.Text(24, 1, 45), "Press [ENTER] to continue, [L] turns the page");
  EXPECT_EQ(host.Output().find('\x1b'), std::string::npos) << "no control reached the caller";
  EXPECT_EQ(host.CountEvents("wait-enter"), 0);

  // Back to the board's page, then Enter leaves with row 24 cleared.
  host.QueueEmptyPolls(1);
  host.QueueKeys("ll\r");
  host.QueueEmptyPolls(1);
  ShowHighScores(visit.host, visit.highScores, visit.settings.enterPex, visit.scoreFilePath);
  EXPECT_EQ(screen.Text(5, 10, 49).substr(0, 14), " 1.  Gyrandor ");
  EXPECT_EQ(screen.Text(6, 6, 9), "    ");
  EXPECT_EQ(screen.Text(24, 1, 80), std::string(80, ' '));
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(LeaguePageTest, ALeagueWithNoTableYetSaysSo) {
  WriteLeague();
  visit.settings.enterPex = "Hit Enter";
  host.QueueEmptyPolls(1);
  host.QueueKeys("L");
  EXPECT_THROW(
      ShowHighScores(visit.host, visit.highScores, visit.settings.enterPex, visit.scoreFilePath),
      DoorExit);
  EXPECT_EQ(host.Screen().Text(7, 6, 50), "No league results have come from the hub yet.");
  EXPECT_EQ(host.Screen().Text(24, 1, 29), "Hit Enter, [L] turns the page");
}

}  // namespace
}  // namespace gyr
