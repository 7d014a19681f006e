#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "DoorTestHost.h"
#include "bbs/ActivityFile.h"
#include "bbs/NodeHold.h"
#include "door/DoorMain.h"
#include "door/Visit.h"
#include "door/detail/VisitSetup.h"
#include "host/Lcg.h"
#include "settings/NodeActivity.h"
#include "support/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/WheelModel.h"

namespace gyr {
namespace {

using testing::Cell;
using testing::CompareScreen;
using testing::DoorTestHost;
using testing::ScreenFixture;

ScreenFixture DoorFixture(const char* name) {
  return ScreenFixture::Load(ScreenFixture::SourcePath(std::string("door/fixtures/") + name));
}

std::set<std::string> Listing(const testing::TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A caller on node 2 of 3 of a system with a settings file.
class DoorMainTest : public ::testing::Test {
 protected:
  DoorMainTest() {
    host.SetSystemPath(dir.Path());
    host.Variables().nodeNumber = 2;
    host.Variables().nodeCount = 3;
    dir.Write("GYR.INI", "EnterPEX = Press ENTER\n");
  }
  // The pause after the title answered with Enter, then the given menu keys.
  int Visit(std::string_view menuKeys) {
    host.QueueEmptyPolls(1);  // nothing typed ahead during the title
    host.QueueKey('\r');
    host.QueueEmptyPolls(1);
    host.QueueKeys(menuKeys);
    return DoorMain(host);
  }
  std::string Record(int node) const {
    const std::string file = dir.Read(kActivityFileName);
    return file.substr(static_cast<std::size_t>(node - 1) * kActivityRecordSize,
                       kActivityRecordSize);
  }
  testing::TempDir dir;
  DoorTestHost host;
};

TEST_F(DoorMainTest, RefusesACallerWithoutAnsiAndTouchesNothing) {
  for (const std::uint32_t flags : {0x0u, 0x0001u, 0x0004u, 0x1000u, 0x8000u, 0xFFFF9FFDu}) {
    testing::TempDir system;
    DoorTestHost refused;
    refused.SetSystemPath(system.Path());
    refused.SetCaller("No Ansi", flags);
    system.Write(kActivityFileName, std::string(62, 'r'));
    refused.QueueKeys("\r");

    EXPECT_EQ(DoorMain(refused), 0);
    ASSERT_EQ(refused.Log().size(), 2u) << flags;
    EXPECT_EQ(refused.Log()[0], "Gyr 1.0 - [KVB] Productions");
    EXPECT_EQ(refused.Log()[1], "Gyr 1.0 : User has no ANSI");
    EXPECT_EQ(refused.Output(),
              "\r\nSorry, Gyrandor requires an ANSI terminal.\r\nHit [ENTER] to continue\t");
    const std::vector<std::string> events = {"log Gyr 1.0 - [KVB] Productions",
                                             "log Gyr 1.0 : User has no ANSI", "exit"};
    EXPECT_EQ(refused.Events(), events);  // no handler, no title, no pause
    EXPECT_FALSE(refused.ScriptDone());   // no key read
    EXPECT_EQ(Listing(system), std::set<std::string>{kActivityFileName});
    EXPECT_EQ(system.Read(kActivityFileName), std::string(62, 'r'));
  }
}

TEST_F(DoorMainTest, LetsInAnyOfTheThreeTerminalFlags) {
  for (const std::uint32_t flags : {0x0002u, 0x2000u, 0x4000u, 0x6002u}) {
    testing::TempDir system;
    DoorTestHost caller;
    caller.SetSystemPath(system.Path());
    caller.SetCaller("Ansi", flags);
    caller.QueueEmptyPolls(1);
    caller.QueueKeys("\r");
    caller.QueueEmptyPolls(1);
    caller.QueueKey(0x1B);
    EXPECT_EQ(DoorMain(caller), 0);
    EXPECT_EQ(caller.Log().size(), 2u) << flags;  // the start, and how the caller left
    EXPECT_EQ(caller.CountEvents("install hang-up"), 1) << flags;
    EXPECT_EQ(caller.CountEvents("pause 300"), 1) << flags;  // reached the farewell
  }
}

TEST_F(DoorMainTest, RunsTheVisitInOrder) {
  EXPECT_EQ(Visit("\x1B"), 0);
  const std::vector<std::string> events = {
      "log Gyr 1.0 - [KVB] Productions",
      "install hang-up",
      "install local-key",
      "clear",  // the title
      "display GYRTITLE",
      "after-title",
      "wait-enter Press ENTER",
      "clear",  // the main screen
      "log Gyr 1.0 : \"Test Caller\" leaves (Esc): no game played",
      "remove local-key",
      "clear",  // the farewell
      "pause 50",
      "pause 50",
      "pause 300",
      "pause 50",
      "pause 50",
      "remove hang-up",
      "exit",
  };
  EXPECT_EQ(host.Events(), events);
  EXPECT_EQ(host.titleColumn, 79);
  EXPECT_EQ(host.titleRow, 23);
  EXPECT_FALSE(host.LocalKeyHandlerInstalled());
  EXPECT_FALSE(host.HangUpHandlerInstalled());
  // This node's record is blank at the end; the file was made for three nodes.
  EXPECT_EQ(dir.Read(kActivityFileName), std::string(3 * kActivityRecordSize, '\0'));
  // Seeded with the low 16 bits of the time when the visit began.
  Lcg expected(testing::TestHost::kStartTime & 0xFFFFu);
  EXPECT_EQ(host.Random(), expected.Next());
}

// Notes, at each handler change and settings lookup, what the files of the
// system directory hold: GYR.STF's size and node 2's activity text.
class StepHost : public DoorTestHost {
 public:
  explicit StepHost(const testing::TempDir& dir) : dir_(dir) {}
  std::vector<std::string> steps;

  void SetLocalKeyHandler(LocalKeyHandler handler) override {
    steps.push_back(std::string(handler ? "install" : "remove") + " local-key: " + Files());
    DoorTestHost::SetLocalKeyHandler(std::move(handler));
  }
  void SetHangUpHandler(HangUpHandler handler) override {
    steps.push_back(std::string(handler ? "install" : "remove") + " hang-up: " + Files());
    DoorTestHost::SetHangUpHandler(std::move(handler));
  }
  std::optional<std::string> ReadIniKey(const std::string& path, std::string_view key) override {
    steps.push_back("ini " + std::string(key));
    return DoorTestHost::ReadIniKey(path, key);
  }

 private:
  std::string Files() const {
    const std::string stf =
        dir_.Exists("GYR.STF") ? std::to_string(dir_.Read("GYR.STF").size()) : "none";
    std::string activity = "none";
    if (dir_.Exists(kActivityFileName)) {
      const std::string record =
          dir_.Read(kActivityFileName).substr(kActivityRecordSize, kActivityRecordSize);
      activity = "\"";  // appended: GCC 12 wrongly warns of "\"" + std::string
      activity += record.substr(0, record.find('\0'));
      activity += '"';
    }
    return "STF " + stf + ", node 2 " + activity;
  }
  const testing::TempDir& dir_;
};

// Settings are read between the two installs, the first activity text comes
// after the hang-up handler is in place, and on leaving the table is saved before the local-key
// handler goes and the record is blanked only once the hang-up handler is gone.
TEST(DoorLifecycle, InstallsReadsSavesAndClearsInOrder) {
  testing::TempDir dir;
  StepHost host(dir);
  host.SetSystemPath(dir.Path());
  host.Variables().nodeNumber = 2;
  host.Variables().nodeCount = 3;
  host.QueueEmptyPolls(1);
  host.QueueKey('\r');
  host.QueueEmptyPolls(1);
  host.QueueKey(0x1B);
  EXPECT_EQ(DoorMain(host), 0);

  const std::vector<std::string> steps = {
      "install hang-up: STF none, node 2 none",
      "ini CostVowel",
      "ini EnterPEX",
      "ini BeepFound",
      "ini ShowLetterList",
      "ini CommentSpin",
      "ini CommentVowel",
      "ini CommentSolve",
      "install local-key: STF none, node 2 none",
      "remove local-key: STF 300, node 2 \"Gyrandor : Main\"",
      "remove hang-up: STF 300, node 2 \"Gyrandor : Main\"",
  };
  EXPECT_EQ(host.steps, steps);
  EXPECT_EQ(dir.Read(kActivityFileName), std::string(3 * kActivityRecordSize, '\0'));

  // No file at the start: the save writes the default table, ten "Gyrandor" with 0.
  const std::string file = dir.Read("GYR.STF");
  ASSERT_EQ(file.size(), 300u);
  for (std::size_t place = 0; place < 10; ++place) {
    const std::string record = file.substr(place * 30, 30);
    EXPECT_EQ(record.substr(0, 9), std::string("Gyrandor") + '\0') << place;
    EXPECT_EQ(record.substr(26), std::string(4, '\0')) << place;
  }
}

TEST_F(DoorMainTest, KeysTypedAheadDoNotReachThePauseOrTheMenu) {
  // Enter and "6" typed during the title, "6" typed after the pause's Enter.
  host.QueueKeys("\r6");
  host.QueueEmptyPolls(1);
  host.QueueKey('\r');
  host.QueueKeys("6");
  host.QueueEmptyPolls(1);
  host.QueueKey(0x1B);
  EXPECT_EQ(DoorMain(host), 0);
  const std::string& out = host.Output();
  EXPECT_EQ(out.find("View the high scores"), std::string::npos);
  std::size_t plays = 0;
  for (std::size_t at = out.find("Play Gyrandor"); at != std::string::npos;
       at = out.find("Play Gyrandor", at + 1)) {
    ++plays;
  }
  EXPECT_EQ(plays, 1u);
}

TEST_F(DoorMainTest, FarewellBannerAndFadingCreditLine) {
  EXPECT_EQ(Visit("\x1B"), 0);
  EXPECT_EQ(CompareScreen(host.Screen(), DoorFixture("farewell.txt")), "");
  EXPECT_EQ(host.Screen().Column(), 1);
  EXPECT_EQ(host.Screen().Row(), 5);

  // The five steps of the fade, as row 5 stood at each pause.
  const ScreenFixture brightest = DoorFixture("credit.txt");
  std::vector<DoorTestHost::Snapshot> fade;
  std::copy_if(host.snapshots.begin(), host.snapshots.end(), std::back_inserter(fade),
               [](const auto& shot) { return shot.row5[24].glyph != ' '; });
  ASSERT_EQ(fade.size(), 5u);
  const std::uint32_t pauses[] = {50, 50, 300, 50, 50};
  const std::uint8_t colours[] = {0x08, 0x07, 0, 0x07, 0x08};  // 0: the coloured step
  for (std::size_t step = 0; step < 5; ++step) {
    SCOPED_TRACE(step + 1);
    const auto& row = fade[step].row5;
    EXPECT_EQ(fade[step].pause, pauses[step]);
    for (const auto& expected : brightest.Cells()) {
      const Cell& got = row[static_cast<std::size_t>(expected.column - 1)];
      EXPECT_EQ(got.glyph, expected.cell.glyph) << expected.column;
      EXPECT_EQ(got.attribute, colours[step] ? colours[step] : expected.cell.attribute)
          << expected.column;
    }
    for (int column = 1; column <= 80; ++column) {
      if (column >= 25 && column <= 56) continue;
      EXPECT_EQ(row[static_cast<std::size_t>(column - 1)].glyph, ' ') << column;
    }
  }
  EXPECT_EQ(brightest.Cells().size(), 32u);
}

TEST_F(DoorMainTest, EscAndTheThirdItemGiveTheSameFarewell) {
  EXPECT_EQ(Visit("\x1B"), 0);
  for (const char* keys : {"66\r", "4\r"}) {
    testing::TempDir system;
    DoorTestHost other;
    other.SetSystemPath(system.Path());
    other.Variables().nodeNumber = 2;
    other.Variables().nodeCount = 3;
    system.Write("GYR.INI", "EnterPEX = Press ENTER\n");
    other.QueueEmptyPolls(1);
    other.QueueKey('\r');
    other.QueueEmptyPolls(1);
    other.QueueKeys(keys);
    EXPECT_EQ(DoorMain(other), 0);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(other.Screen().At(column, row), host.Screen().At(column, row))
            << keys << ": " << column << "," << row;
      }
    }
    const auto tail = [](const std::vector<std::string>& events) {
      return std::vector<std::string>(std::find(events.begin(), events.end(), "remove local-key"),
                                      events.end());
    };
    EXPECT_EQ(tail(other.Events()), tail(host.Events())) << keys;
  }
}

TEST_F(DoorMainTest, LastLogLineSaysWhetherTheCallerLeftByTheMenuOrByEsc) {
  struct Case {
    const char* keys;
    const char* how;
  };
  for (const Case c : {Case{"\x1B", "(Esc)"}, Case{"4\r", "(menu)"}, Case{"44\x1B", "(Esc)"}}) {
    testing::TempDir system;
    DoorTestHost caller;
    caller.SetSystemPath(system.Path());
    caller.QueueEmptyPolls(1);
    caller.QueueKey('\r');
    caller.QueueEmptyPolls(1);
    caller.QueueKeys(c.keys);
    EXPECT_EQ(DoorMain(caller), 0);
    ASSERT_FALSE(caller.Log().empty());
    EXPECT_EQ(caller.Log().back(),
              std::string("Gyr 1.0 : \"Test Caller\" leaves ") + c.how + ": no game played");
  }
}

TEST_F(DoorMainTest, HangUpInTheMenuClearsTheRecordAndEnds) {
  host.QueueEmptyPolls(1);
  host.QueueKey('\r');
  host.QueueEmptyPolls(1);
  host.QueueKeys("6");
  host.QueueHangUp();
  EXPECT_EQ(DoorMain(host), 0);
  const auto& events = host.Events();
  const auto hangup = std::find(events.begin(), events.end(), "hangup");
  ASSERT_NE(hangup, events.end());
  const std::vector<std::string> after(hangup, events.end());
  // The hang-up handler ran inside the hang-up, then ExitToHost; the handlers go with the visit.
  const std::vector<std::string> expected = {
      "hangup", "log Gyr 1.0 : \"Test Caller\" leaves (hang-up): no game played", "exit",
      "remove local-key", "remove hang-up"};
  EXPECT_EQ(after, expected);
  EXPECT_EQ(host.CountEvents("pause 300"), 0);  // no farewell
  EXPECT_EQ(Record(2), std::string(kActivityRecordSize, '\0'));
  EXPECT_EQ(Record(1), std::string(kActivityRecordSize, '\0'));
  EXPECT_FALSE(host.HangUpHandlerInstalled());
  EXPECT_FALSE(host.LocalKeyHandlerInstalled());
}

// A host that gives node 2 to the next caller while the last one's door
// still runs: the door that leaves first must not blank the record of the
// one still playing (which holds the node as every visit does: a shared lock
// on its record), and the last to leave blanks it.
TEST_F(DoorMainTest, TwoDoorsOnOneNodeLeaveTheRecordToTheOneStillPlaying) {
  dir.Write(kActivityFileName, std::string(3 * kActivityRecordSize, '\0'));
  NodeHold other;
  other.Take(dir.File(kActivityFileName), 2);
  ASSERT_TRUE(other.Held());

  EXPECT_EQ(Visit("\x1B"), 0);
  EXPECT_NE(Record(2), std::string(kActivityRecordSize, '\0'));
  EXPECT_EQ(Record(2).substr(0, 15), "Gyrandor : Main");

  other.Release();  // the other door ends
  DoorTestHost next;
  next.SetSystemPath(dir.Path());
  next.Variables().nodeNumber = 2;
  next.Variables().nodeCount = 3;
  next.QueueEmptyPolls(1);
  next.QueueKey('\r');
  next.QueueEmptyPolls(1);
  next.QueueKeys("\x1B");
  EXPECT_EQ(DoorMain(next), 0);
  EXPECT_EQ(Record(2), std::string(kActivityRecordSize, '\0'));
}

TEST_F(DoorMainTest, HangUpDuringTheTitlePauseEndsQuietly) {
  dir.Write(kActivityFileName, std::string(31, 'a') + std::string(31, 'b') + std::string(31, 'c'));
  EXPECT_EQ(DoorMain(host), 0);  // nothing queued: the caller is gone at the pause
  EXPECT_EQ(host.CountEvents("hangup"), 1);
  EXPECT_EQ(dir.Read(kActivityFileName),
            std::string(31, 'a') + std::string(31, '\0') + std::string(31, 'c'));
}

// The door seeds with the low 16 bits of the clock: the seconds to let pass
// from the test host's start until a game on "AB CD" whose first spin, for
// B, pays; paid gets what it pays.
std::uint32_t SecondsToAPayingSpin(std::uint32_t& paid) {
  const std::uint32_t start = testing::TestHost::kStartTime & 0xFFFF;
  return testing::PayingSeed("AB CD", "B", paid, start) - start;
}

// Plays one game to a result above 0 and hangs up at the main menu: the
// result must reach GYR.STF although the caller never left through the menu.
TEST_F(DoorMainTest, HangUpAfterAFinishedGameKeepsItsResult) {
  dir.Write("GYR.WRD", "TEST\r\nAB CD\r\n");
  // The door seeds with the clock; move the clock until the first spin of
  // the game misses the bankrupt segment.
  std::uint32_t paid = 0;
  host.Pause(SecondsToAPayingSpin(paid) * 1000);
  host.QueueEmptyPolls(1);
  host.QueueKey('\r');  // the title pause
  host.QueueEmptyPolls(1);
  host.QueueKeys("\r");     // play
  host.QueueKeys("\r");     // spin
  host.QueueEmptyPolls(1);  // the prompt flushes what was typed ahead
  host.QueueKeys("B");
  host.QueueEmptyPolls(1);         // the caller waits for the game menu
  host.QueueKeys("66\rAB CD\rN");  // solve, and no more games
  host.QueueEmptyPolls(1);
  host.QueueHangUp();  // back at the main menu
  EXPECT_EQ(DoorMain(host), 0);

  const std::string file = dir.Read("GYR.STF");
  ASSERT_EQ(file.size(), 300u) << host.Screen().Dump();
  EXPECT_EQ(file.substr(0, 12), std::string("Test Caller") + '\0');
  const auto score = static_cast<std::uint32_t>(static_cast<unsigned char>(file[26]) |
                                                static_cast<unsigned char>(file[27]) << 8);
  EXPECT_EQ(score, paid);
  EXPECT_EQ(Record(2), std::string(kActivityRecordSize, '\0'));
}

// A visit cut off in the middle of a game (a hang-up, or the host's idle or
// time limit, which end it the same way) enters what stopping at that moment
// would have given: the score banked by the last solved round.
TEST(DoorCutOff, GameCutOffKeepsItsBankedScore) {
  struct Case {
    const char* what;
    bool solveFirstRound;
    std::string tail;  // keys after the first round, then the line drops
    bool placed;
  };
  const Case cases[] = {
      {"at the question", true, "", true},
      {"at the next round's game menu", true, "Y", true},
      {"at the next round's solve input", true, "Y|66\rAB", true},
      {"after a spin of the next round", true, "Y|\r", true},
      {"in the first round, nothing banked", false, "66\rAB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    DoorTestHost host;
    host.SetSystemPath(dir.Path());
    dir.Write("GYR.WRD", "TEST\r\nAB CD\r\n");
    // Clock seeds until the first spin misses the bankrupt segment.
    std::uint32_t paid = 0;
    host.Pause(SecondsToAPayingSpin(paid) * 1000);
    for (const char* keys : {"\r", "\r", "\r"}) {  // the title pause, play, spin
      host.QueueEmptyPolls(1);
      host.QueueKeys(keys);
    }
    host.QueueEmptyPolls(1);
    host.QueueKeys("B");
    host.QueueEmptyPolls(1);
    if (c.solveFirstRound) host.QueueKeys("66\rAB CD\r");
    // '|': the caller waits for the screen before typing on.
    for (const char k : c.tail) {
      if (k == '|') {
        host.QueueEmptyPolls(1);
      } else {
        host.QueueKey(static_cast<unsigned char>(k));
      }
    }
    host.QueueEmptyPolls(1);
    host.QueueHangUp();
    EXPECT_EQ(DoorMain(host), 0);

    EXPECT_EQ(host.CountEvents("hangup"), 1);
    const std::string file = dir.Read("GYR.STF");
    ASSERT_EQ(file.size(), 300u) << host.Screen().Dump();
    const bool named = file.substr(0, 12) == std::string("Test Caller") + '\0';
    EXPECT_EQ(named, c.placed);
    if (c.placed) {
      const auto score = static_cast<std::uint32_t>(static_cast<unsigned char>(file[26]) |
                                                    static_cast<unsigned char>(file[27]) << 8);
      EXPECT_EQ(score, paid);
    }
  }
}

TEST(VisitSetup, UsesTheSystemDirectoryWhole) {
  testing::TestHost host;
  const std::string longDirectory = "/" + std::string(200, 'd') + "/";
  host.SetSystemPath(longDirectory);
  gyr::Visit visit(host);
  PrepareVisit(visit);
  EXPECT_EQ(visit.wordFilePath, longDirectory + "GYR.WRD");
  EXPECT_EQ(visit.scoreFilePath, longDirectory + "GYR.STF");
}

}  // namespace
}  // namespace gyr
