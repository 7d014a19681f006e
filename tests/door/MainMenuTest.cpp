#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bbs/ActivityFile.h"
#include "door/MainMenu.h"
#include "door/Visit.h"
#include "door/detail/VisitSetup.h"
#include "settings/NodeActivity.h"
#include "support/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "term/KeyInput.h"
#include "term/MainScreen.h"

namespace gyr {
namespace {

using testing::Cell;
using testing::CellMatch;
using testing::CompareScreen;
using testing::ScreenFixture;

ScreenFixture TermFixture(const char* name) {
  return ScreenFixture::Load(ScreenFixture::SourcePath(std::string("term/fixtures/") + name));
}

std::string RemoteKey(char letter) { return std::string("\x1B[") + letter; }

const char* const kDescriptions[] = {"Play Gyrandor", "View the high scores",
                                     "Leave Gyrandor, go back to the BBS"};
const int kDescriptionBlanks[] = {31, 27, 20};

// The main menu as the door starts it, on a system directory of its own.
struct MenuRig {
  MenuRig() : visit(host) {
    host.SetSystemPath(dir.Path());
    PrepareVisit(visit);
    host.SetLocalKeyHandler(
        [this](std::uint16_t key) { return LocalKeyHook(visit.pendingKey, key); });
    DrawMainScreen(host);
    DrawLogo(host);
    StartMainMenu(host, visit.menu);
  }

  // Runs the menu on the keys, then a lone ESC to leave it.
  void Run(std::string_view keys) {
    host.QueueKeys(keys);
    host.QueueEmptyPolls(1);
    host.QueueKey(0x1B);
    RunMainMenu(visit);
    EXPECT_TRUE(visit.menu.quit);
  }

  // The marker in box `item` only, and row 20 holding that item's
  // description centred between yellow brackets.
  void ExpectSelected(int item) const {
    const auto& screen = host.Screen();
    for (int box = 0; box < 3; ++box) {
      const int column = 12 + 19 * box;
      const std::uint8_t glyph = box == item ? 0xFE : ' ';
      for (int c = column; c <= column + 1; ++c) {
        EXPECT_EQ(screen.At(c, 14).glyph, glyph) << "box " << box;
        EXPECT_EQ(screen.At(c, 14).attribute & 0xF0, 0) << "box " << box;
        if (box == item) {
          EXPECT_EQ(screen.At(c, 14).attribute, 0x0E);
        }
      }
      EXPECT_EQ(screen.At(column - 1, 14), (Cell{'[', 0x08}));
      EXPECT_EQ(screen.At(column + 2, 14), (Cell{']', 0x08}));
    }
    const std::string description = kDescriptions[item];
    const int blanks = kDescriptionBlanks[item];
    const std::string row =
        std::string(static_cast<std::size_t>(blanks), ' ') + "\xAE " + description + " \xAF";
    EXPECT_EQ(screen.Text(20, 1, static_cast<int>(row.size())), row);
    EXPECT_EQ(screen.Text(20, static_cast<int>(row.size()) + 1, 80),
              std::string(80 - row.size(), ' '));
    const int open = blanks + 1;
    const int last = open + 1 + static_cast<int>(description.size());
    EXPECT_EQ(screen.At(open, 20).attribute, 0x0E);
    EXPECT_EQ(screen.At(open + 2, 20).attribute, 0x0F);
    EXPECT_EQ(screen.At(last, 20).attribute, 0x0F);
    EXPECT_EQ(screen.At(last + 2, 20).attribute, 0x0E);
  }

  testing::TempDir dir;
  testing::TestHost host;
  Visit visit;
};

TEST(MainMenu, StartsOnTheFirstItem) {
  MenuRig rig;
  ScreenFixture expected = TermFixture("main_screen.txt");
  expected.Overlay(TermFixture("logo.txt")).Overlay(TermFixture("menu_start.txt"));
  EXPECT_EQ(CompareScreen(rig.host.Screen(), expected), "");
  EXPECT_EQ(rig.visit.menu.choice, 0);
  EXPECT_FALSE(rig.visit.menu.quit);
  rig.ExpectSelected(0);
}

TEST(MainMenu, MovesTheMarkerWithWrap) {
  struct Case {
    std::string keys;
    std::vector<std::int16_t> localKeys;  // pressed at the host's keyboard first
    int item;
  };
  const Case cases[] = {
      {"6", {}, 1},
      {RemoteKey('C'), {}, 1},
      {"66", {}, 2},
      {"666", {}, 0},  // 2 wraps to 0
      {"4", {}, 2},    // 0 wraps to 2
      {RemoteKey('D'), {}, 2},
      {"44", {}, 1},
      {"64", {}, 0},
      {RemoteKey('C') + RemoteKey('C') + "66", {}, 1},
      {"", {KeyRight}, 1},
      {"", {KeyLeft}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("keys \"" + c.keys + "\"");
    MenuRig rig;
    for (const std::int16_t key : c.localKeys)
      rig.host.QueueLocalKey(static_cast<std::uint16_t>(key));
    rig.Run(c.keys);
    EXPECT_EQ(rig.visit.menu.choice, c.item);
    rig.ExpectSelected(c.item);
  }
}

TEST(MainMenu, OtherKeysChangeNothing) {
  MenuRig rig;
  const std::string before = rig.host.Output();
  std::vector<Cell> cells;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) cells.push_back(rig.host.Screen().At(column, row));
  }
  rig.host.QueueLocalKey(static_cast<std::uint16_t>(KeyUp));
  rig.host.QueueLocalKey(static_cast<std::uint16_t>(KeyDown));
  rig.Run(RemoteKey('A') + RemoteKey('B') + RemoteKey('H') + RemoteKey('K') + RemoteKey('E') +
          "82a 5\t\x01\xE1\xB4\x7F" +
          "\x1B"
          "x");
  EXPECT_EQ(rig.host.Output(), before);  // not one byte sent
  std::size_t i = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(rig.host.Screen().At(column, row), cells[i++]) << column << "," << row;
    }
  }
  EXPECT_EQ(rig.visit.menu.choice, 0);
}

TEST(MainMenu, EscLeavesFromEveryItemAfterTheEscWait) {
  for (const char* keys : {"", "6", "66"}) {
    MenuRig rig;
    rig.host.QueueKeys(keys);
    rig.host.QueueKey(0x1B);  // a lone ESC: nothing follows it
    const int pollsBefore = rig.host.Polls();
    RunMainMenu(rig.visit);
    EXPECT_TRUE(rig.visit.menu.quit) << keys;
    EXPECT_EQ(rig.host.Polls() - pollsBefore,
              static_cast<int>(std::string_view(keys).size()) + 1 + EscWaitPolls)
        << keys;
  }
}

TEST(MainMenu, ThirdItemLeavesLikeEsc) {
  MenuRig rig;
  rig.host.QueueKeys("66\r");
  RunMainMenu(rig.visit);  // returns without the ESC
  EXPECT_TRUE(rig.visit.menu.quit);
  EXPECT_EQ(rig.visit.menu.choice, 2);
}

// Item 0 (no GYR.WRD: the game ends at once) and item 1 come back to a
// cleaned work area with the logo, the marker on the same item and its
// description.
TEST(MainMenu, ComesBackFromAnItemWithTheLogoRedrawn) {
  struct Case {
    const char* keys;
    int item;
  };
  for (const Case c : {Case{"\r", 0}, Case{"6\r", 1}}) {
    SCOPED_TRACE(c.keys);
    MenuRig rig;
    // What an item may leave in the work area, and a stale activity.
    rig.host.MoveCursor(2, 5);
    rig.host.PutString(std::string(58, '#'));
    rig.host.MoveCursor(30, 10);
    rig.host.PutString("leftover");
    std::remove(rig.dir.File(kActivityFileName).c_str());

    // The idle poll and the Enter after it answer a pause the item may hold;
    // without one, the Enter selects the item once more.
    rig.host.QueueKeys(c.keys);
    rig.host.QueueEmptyPolls(1);
    rig.Run("\r");

    ScreenFixture expected = TermFixture("main_screen.txt");
    expected.Overlay(TermFixture("logo.txt"));
    expected = expected.Rows(1, 19);
    EXPECT_EQ(CompareScreen(rig.host.Screen(), expected.Rows(1, 13), CellMatch::Visible), "");
    EXPECT_EQ(CompareScreen(rig.host.Screen(), expected.Rows(15, 19), CellMatch::Visible), "");
    rig.ExpectSelected(c.item);
    std::string record(kActivityRecordSize, '\0');
    record.replace(0, 15, "Gyrandor : Main");
    EXPECT_EQ(rig.dir.Read(kActivityFileName), record);
  }
}

}  // namespace
}  // namespace gyr
