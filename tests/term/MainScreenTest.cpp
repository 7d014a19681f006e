/*
 * Runs the main screen's drawing routines against a test host and checks the cells, cursor
 * position and colour they leave behind. Expected pictures come from text fixtures, and the logo's
 * fixture is laid over the full screen's to describe both drawn together. Where a test must show
 * what a routine leaves untouched, it scribbles over the screen first. The activity record written
 * along with the logo is read back from a temporary directory.
 */
#include <gtest/gtest.h>

#include "bbs/ActivityFile.h"
#include "settings/NodeActivity.h"
#include "support/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "term/ColourPrint.h"
#include "term/MainScreen.h"

namespace gyr {
namespace {

using testing::Cell;
using testing::CellMatch;
using testing::CompareScreen;
using testing::ScreenFixture;

ScreenFixture Fixture(const char* name) {
  return ScreenFixture::Load(ScreenFixture::SourcePath(std::string("term/fixtures/") + name));
}

// Every cell 'X' in white on red, so that whatever a routine leaves alone shows.
void Scribble(testing::TestHost& host) {
  host.SetColour(0x4F);
  for (int row = 1; row <= testing::VirtualScreen::kRows; ++row) {
    host.MoveCursor(1, row);
    host.PutString(std::string(testing::VirtualScreen::kColumns, 'X'));
  }
}

// The constructor points the host at the temporary directory before a test body runs. Keep dir
// declared ahead of host: members are destroyed in reverse, so the directory outlives the host
// that uses it.
class MainScreenTest : public ::testing::Test {
 protected:
  MainScreenTest() { host.SetSystemPath(dir.Path()); }
  testing::TempDir dir;
  testing::TestHost host;
};

TEST_F(MainScreenTest, DrawsTheWholeScreenAsTheFixtureShows) {
  Scribble(host);
  DrawMainScreen(host);
  EXPECT_EQ(CompareScreen(host.Screen(), Fixture("main_screen.txt")), "");
  EXPECT_EQ(host.CountEvents("clear"), 1);
  // The cursor and colour left behind are part of the result too, since later output starts from
  // them.
  EXPECT_EQ(host.Screen().Column(), 1);
  EXPECT_EQ(host.Screen().Row(), 20);
  EXPECT_EQ(host.Screen().Attribute(), 0x08);
}

TEST_F(MainScreenTest, LogoGoesOverTheFreshScreenAndSetsTheActivity) {
  DrawMainScreen(host);
  DrawLogo(host);
  ScreenFixture expected = Fixture("main_screen.txt");
  expected.Overlay(Fixture("logo.txt"));
  EXPECT_EQ(CompareScreen(host.Screen(), expected), "");
  EXPECT_EQ(host.Screen().Attribute(), 0x08);
  // The record has a fixed size: 15 characters of text, then NULs to the end. Comparing the whole
  // file also catches a wrong length or stray bytes in the padding.
  std::string record(kActivityRecordSize, '\0');
  record.replace(0, 15, "Gyrandor : Main");
  EXPECT_EQ(dir.Read(kActivityFileName), record);  // node 1 of 1
}

TEST_F(MainScreenTest, ClearWorkAreaBlanksColumnsTwoToFiftyNineOnly) {
  Scribble(host);
  ClearWorkArea(host);
  const auto& screen = host.Screen();
  for (int row = 1; row <= testing::VirtualScreen::kRows; ++row) {
    for (int column = 1; column <= testing::VirtualScreen::kColumns; ++column) {
      // The work area is 11 rows of 58 columns. Columns 1 and 60 lie just outside it and must keep
      // their scribble.
      const bool inside = row >= 5 && row <= 15 && column >= 2 && column <= 59;
      const Cell expected = inside ? Cell{' ', 0x07} : Cell{'X', 0x4F};
      ASSERT_EQ(screen.At(column, row), expected) << "column " << column << ", row " << row;
    }
  }
  // Column 60 of row 15 is where the cursor rests after a blank written at column 59.
  EXPECT_EQ(screen.Column(), 60);
  EXPECT_EQ(screen.Row(), 15);
  EXPECT_EQ(screen.Attribute(), 0x07);
}

TEST_F(MainScreenTest, LogoOnACleanedWorkAreaLeavesTheRestBlank) {
  DrawMainScreen(host);
  DrawLogo(host);
  host.MoveCursor(2, 5);
  host.PutString(std::string(58, '#'));  // what a game would leave behind
  host.MoveCursor(40, 15);
  host.PutString("junk");
  ClearWorkArea(host);
  DrawLogo(host);

  ScreenFixture expected = Fixture("main_screen.txt");
  expected.Overlay(Fixture("logo.txt"));
  // The blanks now show in 07 rather than in the frame's colours: the same to the eye.
  EXPECT_EQ(CompareScreen(host.Screen(), expected, CellMatch::Visible), "");
  // Last column the logo may fill on each row; the cells from there to 59 must be blank. Row 13
  // has 16, so columns 17 to 59 are checked. The 59 for rows 5 and 15 leaves this loop nothing to
  // do there, and the loop below checks those two rows in full.
  const int lastColumn[] = {59, 51, 53, 57, 57, 57, 57, 32, 16, 52, 59};  // rows 5 to 15
  for (int row = 5; row <= 15; ++row) {
    for (int column = lastColumn[row - 5] + 1; column <= 59; ++column) {
      ASSERT_EQ(host.Screen().At(column, row), (Cell{' ', 0x07})) << column << "," << row;
    }
  }
  for (int column = 2; column <= 59; ++column) {
    EXPECT_EQ(host.Screen().At(column, 5), (Cell{' ', 0x07}));
    EXPECT_EQ(host.Screen().At(column, 15), (Cell{' ', 0x07}));
  }
}

TEST_F(MainScreenTest, BarTextsRestoreRowsTwoAndEighteen) {
  DrawMainScreen(host);
  // Both rows are wiped first, so a match can't come from what DrawMainScreen put there.
  for (const int row : {2, 18}) {
    host.MoveCursor(1, row);
    host.SetColour(0x07);
    host.ClearToEol();
  }
  host.MoveCursor(1, 2);
  ColourPrint(host, TitleBarText());
  host.MoveCursor(1, 18);
  ColourPrint(host, HelpBarText());
  const ScreenFixture screen = Fixture("main_screen.txt");
  EXPECT_EQ(CompareScreen(host.Screen(), screen.Rows(2, 2)), "");
  EXPECT_EQ(CompareScreen(host.Screen(), screen.Rows(18, 18)), "");
}

}  // namespace
}  // namespace gyr
