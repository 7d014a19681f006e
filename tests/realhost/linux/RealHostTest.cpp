#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "realhost/RealHost.h"
#include "realhost/RealHostFixture.h"
#include "support/ChildProcess.h"

namespace gyr {
namespace {

using testing::FakeClock;
using testing::FakeLine;
using testing::LineState;
using testing::RealHostTest;

TEST_F(RealHostTest, EnterArrivesOnceHoweverTheCallerSendsIt) {
  struct Case {
    std::vector<std::string> pieces;
    std::string keys;
  };
  const Case cases[] = {
      {{"a\r\nb"}, "a\rb"},
      {{"a\r", "\nb"}, "a\rb"},
      {{std::string("a\r\0b", 4)}, "a\rb"},
      {{"a\r", std::string("\0b", 2)}, "a\rb"},
      {{"a\rb"}, "a\rb"},
      {{"a\nb"}, "a\rb"},
      {{"\r\r"}, "\r\r"},
      {{"\n\n"}, "\r\r"},
      {{"\r\n\r\n"}, "\r\r"},
  };
  for (const Case& c : cases) {
    Start();
    EXPECT_EQ(KeysOf(c.pieces), c.keys) << ::testing::PrintToString(c.pieces);
  }
}

TEST_F(RealHostTest, Utf8KeysBecomeCp437AndSequencesPassThrough) {
  struct Case {
    bool utf8;
    std::vector<std::string> pieces;
    std::string keys;
  };
  const Case cases[] = {
      {true, {"\xC3\xBC"}, "\x81"},          // ü
      {true, {"\xE2\x96", "\x88"}, "\xDB"},  // █, split across reads
      {true,
       {"\xE2\x82\xAC"
        "a"},
       "a"},  // € is not in CP437
      {true,
       {"\xC3"
        "A"},
       "A"},  // a cut sequence is dropped
      {true,
       {"\xC0\x81"
        "b"},
       "b"},  // an overlong form is not UTF-8
      {true, {"\x1b[A"}, "\x1b[A"},
      {false, {"\x81\xDB"}, "\x81\xDB"},  // CP437 callers' bytes as they are
  };
  for (const Case& c : cases) {
    RealHostOptions options;
    options.utf8 = c.utf8;
    Start(options);
    EXPECT_EQ(KeysOf(c.pieces), c.keys) << ::testing::PrintToString(c.pieces);
  }
}

// The keys of common terminals reach the door as the sequences it knows,
// and the keys it knows nothing of not at all, whole or split anywhere.
TEST_F(RealHostTest, TerminalSequencesBecomeTheDoorsWholeOrSplit) {
  struct Case {
    std::string sent;
    std::string keys;
  };
  const Case cases[] = {
      {"\x1b[1~", "\x1b[H"},
      {"\x1b[7~", "\x1b[H"},
      {"\x1b[4~", "\x1b[K"},
      {"\x1b[8~", "\x1b[K"},
      {"\x1b[F", "\x1b[K"},
      {"\x1bOH", "\x1b[H"},
      {"\x1bOF", "\x1b[K"},
      {"\x1bOA", "\x1b[A"},
      {"\x1bOB", "\x1b[B"},
      {"\x1bOC", "\x1b[C"},
      {"\x1bOD", "\x1b[D"},
      {"\x1b[A", "\x1b[A"},
      {"\x1b[D", "\x1b[D"},
      {"\x1b[H", "\x1b[H"},
      {"\x1bOt", "4"},
      {"\x1bOv", "6"},
      {"\x1bOM", "\r"},
      // Swallowed whole: PgUp, PgDn, Insert, Delete, F-keys, modified keys.
      {"\x1b[5~", ""},
      {"\x1b[6~", ""},
      {"\x1b[2~", ""},
      {"\x1b[3~", ""},
      {"\x1b[15~", ""},
      {"\x1b[24~", ""},
      {"\x1b[6;5~", ""},
      {"\x1b[1;5C", ""},
      {"\x1bOP", ""},
      {"\x1bOS", ""},
      // Not sequences: as they are.
      {"4", "4"},
      {"6", "6"},
      {"\x1bx", "\x1bx"},
      {"\x1b\x1b[C", "\x1b\x1b[C"},
  };
  for (const Case& c : cases) {
    // Whole, and split at every place; keys on both sides stay as they are.
    for (std::size_t split = 0; split < c.sent.size(); ++split) {
      SCOPED_TRACE(::testing::PrintToString(c.sent) + " split at " + std::to_string(split));
      Start();
      const std::string sent = "a" + c.sent + "b";
      const std::string keys = "a" + c.keys + "b";
      if (split == 0) {
        EXPECT_EQ(KeysOf({sent}), keys);
      } else {
        EXPECT_EQ(KeysOf({sent.substr(0, split + 1), sent.substr(split + 1)}), keys);
      }
    }
  }
}

// The start of a sequence waits only a moment for its rest: a lone ESC
// reaches the door, and what follows much later comes as it is.
TEST_F(RealHostTest, HeldEscGoesToTheDoorWhenNothingFollows) {
  Start();
  Arrive(0, "\x1b");
  Arrive(500, "[6~");
  int key = 0;
  while (key == 0) key = host_->PollKey();
  EXPECT_EQ(key, 0x1B);
  EXPECT_LT(NowMs(), 100);
  std::string rest;
  while (rest.size() < 3 && NowMs() < 2000) {
    if (const int k = host_->PollKey(); k != 0) rest += static_cast<char>(k);
  }
  EXPECT_EQ(rest, "[6~");

  Start();
  Arrive(0, "\x1b");
  HangUpAt(5);
  EXPECT_EQ(host_->WaitKey(), 0x1B) << "keys before a hang-up are the door's";
  EXPECT_THROW(host_->WaitKey(), DoorExit);
}

TEST_F(RealHostTest, HangUpRunsTheHandlerOnceThenLeaves) {
  Start();
  Arrive(0, "k");
  HangUpAt(5);
  EXPECT_EQ(host_->PollKey(), 'k');  // keys before the hang-up are still read
  EXPECT_THROW(for (int i = 0; i < 100'000; ++i) host_->PollKey(), DoorExit);
  EXPECT_EQ(hangUps_, 1);
  EXPECT_THROW(host_->WaitKey(), DoorExit);
  EXPECT_THROW(host_->Pause(100), DoorExit);
  EXPECT_EQ(hangUps_, 1);
  EXPECT_TRUE(host_->HungUp());
}

TEST_F(RealHostTest, FailedSendIsAHangUpAndLaterOutputIsDropped) {
  Start();
  line_->failWritesFrom = 0;
  host_->PutString("hello");
  EXPECT_THROW(host_->WaitKey(), DoorExit);
  EXPECT_EQ(hangUps_, 1);
  host_->PutString("more");
  EXPECT_NO_THROW(host_->Finish());
  EXPECT_EQ(line_->sent, "");
  EXPECT_EQ(line_->writes, 1);
}

// The send is bounded and its failure named alike on a bare line and on the
// line a local game's charset probe leaves, with keys read ahead in front.
TEST_F(RealHostTest, AStalledSendIsACallerWhoStoppedReadingOnEveryLine) {
  struct Case {
    const char* name;
    bool behindProbe;
    bool stalls;
    const char* logged;
  };
  const Case cases[] = {
      {"stalled", false, true, "caller stopped reading"},
      {"stalled behind the probe", true, true, "caller stopped reading"},
      {"lost", false, false, "connection lost while sending"},
      {"lost behind the probe", true, false, "connection lost while sending"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RealHostOptions options;
    options.logPath = dir_.File(std::string(c.name) + ".log");
    options.idleSeconds = 0;
    Start(options, c.behindProbe);
    line_->failWritesFrom = 0;
    line_->stalls = c.stalls;
    host_->PutString("hello");
    EXPECT_THROW(host_->WaitKey(), DoorExit);
    EXPECT_EQ(line_->stallMs, RealHost::kWriteStallMs);
    EXPECT_EQ(line_->totalMs, -1);  // no idle or time limit to bound it
    EXPECT_NE(dir_.Read(std::string(c.name) + ".log").find(c.logged), std::string::npos);
  }
}

// SIGHUP is the host's word that the caller hung up; SIGTERM and SIGINT ask
// the door to stop. The log and the visit's end tell the two apart.
TEST_F(RealHostTest, SignalEndsTheVisitAtTheNextWait) {
  for (const bool sighup : {false, true}) {
    SCOPED_TRACE(sighup ? "SIGHUP" : "SIGTERM");
    bool signalled = false;
    RealHostOptions options;
    options.hangUpSignalled = [&signalled] { return signalled; };
    options.signalWasHangUp = [sighup] { return sighup; };
    hangUps_ = 0;
    Start(options);
    EXPECT_EQ(host_->PollKey(), 0);
    signalled = true;
    EXPECT_THROW(host_->PollKey(), DoorExit);
    EXPECT_EQ(hangUps_, 1);
    EXPECT_EQ(host_->CutOffReason(), sighup ? "hang-up" : "signal");
    const std::string log = dir_.Read("test.log");
    EXPECT_NE(log.find(sighup ? "Gyrandor host: caller hung up (SIGHUP)"
                              : "Gyrandor host: ended by a signal"),
              std::string::npos)
        << log;
    std::filesystem::remove(dir_.File("test.log"));
  }
}

TEST_F(RealHostTest, OutputGoesOutInOneWriteBeforeAWait) {
  Start();
  host_->PutString("abc");
  host_->SetColour(0x0E);
  host_->PutString("def");
  EXPECT_EQ(line_->writes, 0);
  Arrive(1, "x");
  // The poll that sends the output answers 0 at once; a key that the caller
  // types in reply is not typed ahead and comes with a later poll.
  EXPECT_EQ(host_->PollKey(), 0);
  EXPECT_EQ(NowMs(), 0);
  EXPECT_EQ(line_->writes, 1);
  int key = 0;
  for (int i = 0; i < 100 && key == 0; ++i) key = host_->PollKey();
  EXPECT_EQ(key, 'x');
  EXPECT_EQ(line_->writes, 1);  // nothing new to send: no more writes
  const auto screen = Screen();
  EXPECT_EQ(Row(screen, 1), "abcdef");
  EXPECT_EQ(screen.At(4, 1).attribute, 0x0E);
}

// A wait shows the caller the cursor where the door has put it, even when a
// move is all that changed since the last output went out.
TEST_F(RealHostTest, CursorMovesBeforeEveryWait) {
  struct Case {
    const char* name;
    void (*wait)(RealHost&);
  };
  const Case cases[] = {
      {"WaitKey", [](RealHost& host) { host.WaitKey(); }},
      {"PollKey", [](RealHost& host) { host.PollKey(); }},
      {"Pause", [](RealHost& host) { host.Pause(10); }},
      {"InputLine", [](RealHost& host) { host.InputLine(5, LetterCase::Upper); }},
  };
  for (const Case& c : cases) {
    Start();
    host_->PutString("menu");
    host_->Pause(0);  // everything so far is out
    host_->MoveCursor(20, 7);
    Arrive(50, "\r");
    c.wait(*host_);
    const auto screen = Screen();
    EXPECT_EQ(screen.Column(), 20) << c.name;
    EXPECT_EQ(screen.Row(), 7) << c.name;
  }
}

TEST_F(RealHostTest, PollsWaitBrieflyAfterAKeyAndLongerOnAQuietLine) {
  Start();
  Arrive(0, "\x1b");
  // The host holds an ESC back briefly for the rest of a key's sequence.
  int key = 0;
  while (key == 0 && NowMs() < 1000) key = host_->PollKey();
  EXPECT_EQ(key, 0x1B);
  EXPECT_GE(NowMs(), RealHost::kSequenceHoldMs);
  EXPECT_LE(NowMs(), RealHost::kSequenceHoldMs + 5);
  // The door's wait for the rest of a sequence: a thousand empty polls.
  const std::int64_t start = clock_->Microseconds();
  const int readsBefore = line_->reads;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(host_->PollKey(), 0);
  const std::int64_t escWait = clock_->Microseconds() - start;
  // Slept time only: real sleeps overshoot, which bench/measure sees.
  EXPECT_GE(escWait, 50'000);
  EXPECT_LE(escWait, 300'000);
  // The wait is one on the clock: once it is over, the polls left of it do
  // not read the line again (each read is a system call).
  EXPECT_LE(line_->reads - readsBefore, 4);
  // Quiet since: each poll waits tens of milliseconds on the line.
  const std::int64_t quietStart = NowMs();
  for (int i = 0; i < 20; ++i) ASSERT_EQ(host_->PollKey(), 0);
  EXPECT_GE(NowMs() - quietStart, 20 * 20);
  // A key arriving during such a wait is answered when it comes.
  Arrive(NowMs() + 7, "[");
  const std::int64_t before = NowMs();
  EXPECT_EQ(host_->PollKey(), '[');
  EXPECT_EQ(NowMs() - before, 7);
}

// A letter prompt takes its key with WaitKey and then polls for the rest of
// a sequence: a lone ESC there gets the same short wait as at a menu.
TEST_F(RealHostTest, ALoneEscTakenByWaitKeyGetsTheShortWaitToo) {
  Start();
  Arrive(0, "\x1b");
  Arrive(5'000, "x");
  EXPECT_EQ(host_->WaitKey(), 0x1B);
  const std::int64_t start = NowMs();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(host_->PollKey(), 0) << "poll " << i;
  EXPECT_LE(NowMs() - start, 300);
}

TEST_F(RealHostTest, IdleCallerIsWarnedThenLeaves) {
  RealHostOptions options;
  options.idleSeconds = 60;
  Start(options);
  host_->MoveCursor(10, 5);
  host_->SetColour(0x1F);
  Arrive(35'000, "k");  // a key after the warning takes it away again
  EXPECT_EQ(host_->WaitKey(), 'k');
  host_->AfterTitle();  // sends what is pending
  auto screen = Screen();
  EXPECT_EQ(Row(screen, 24), "");
  EXPECT_NE(line_->sent.find("Are you still there?"), std::string::npos);
  EXPECT_EQ(screen.Column(), 10);
  EXPECT_EQ(screen.Row(), 5);

  const std::int64_t keyAt = NowMs();
  EXPECT_THROW(host_->WaitKey(), DoorExit);
  EXPECT_EQ(hangUps_, 1);
  EXPECT_GE(NowMs() - keyAt, 60'000);
  EXPECT_LT(NowMs() - keyAt, 61'000);
  screen = Screen();
  EXPECT_EQ(Row(screen, 24), "No key pressed for too long. Goodbye!");
}

TEST_F(RealHostTest, TimeLimitEndsTheVisit) {
  RealHostOptions options;
  options.secondsLeft = 5;
  options.idleSeconds = 0;
  Start(options);
  Arrive(2'000, "a");
  EXPECT_EQ(host_->WaitKey(), 'a');
  EXPECT_THROW(host_->WaitKey(), DoorExit);
  EXPECT_GE(NowMs(), 5'000);
  EXPECT_LT(NowMs(), 6'000);
  EXPECT_EQ(hangUps_, 1);
  EXPECT_EQ(Row(Screen(), 24), "Your time for this call is used up. Goodbye!");
}

// Row 24 warns five minutes and one minute before the caller's time runs
// out; unlike the idle warning, a key does not take it away.
TEST_F(RealHostTest, TimeLimitIsWarnedOfOnRow24) {
  RealHostOptions options;
  options.secondsLeft = 400;
  options.idleSeconds = 0;
  Start(options);
  host_->MoveCursor(10, 5);
  host_->SetColour(0x1F);
  Arrive(110'000, "k");
  EXPECT_EQ(host_->WaitKey(), 'k');
  host_->AfterTitle();
  const std::string fiveMinutes = "Your time for this call ends in 5 minutes.";
  EXPECT_EQ(Row(Screen(), 24), fiveMinutes);
  const auto warnedAt = line_->sent.find(fiveMinutes);
  ASSERT_NE(warnedAt, std::string::npos);
  EXPECT_EQ(line_->sent.find(fiveMinutes, warnedAt + 1), std::string::npos) << "warned once";

  Arrive(345'000, "m");
  EXPECT_EQ(host_->WaitKey(), 'm');
  EXPECT_EQ(Row(Screen(), 24), "Your time for this call ends in 1 minute.");
  EXPECT_THROW(host_->WaitKey(), DoorExit);  // no key until the end
  EXPECT_EQ(Row(Screen(), 24), "Your time for this call is used up. Goodbye!");
  EXPECT_EQ(Screen().At(1, 24).attribute, 0x0E);

  // Less than five minutes from the start: told at once how much is left.
  options.secondsLeft = 150;
  Start(options);
  Arrive(10, "k");
  EXPECT_EQ(host_->WaitKey(), 'k');
  EXPECT_NE(line_->sent.find("Your time for this call ends in 3 minutes."), std::string::npos);
}

// A call that starts with less time than a warning's mark (1 minute, or 4)
// is warned after the title's pause, whose prompt would overwrite it, and the
// warning stays on row 24 through the screens that follow, until a pause's
// prompt takes the row.
TEST_F(RealHostTest, TimeWarningDueDuringTheTitleComesAfterItsPause) {
  struct Case {
    std::int64_t secondsLeft;
    const char* warning;
  };
  const Case cases[] = {
      {60, "Your time for this call ends in 1 minute."},
      {240, "Your time for this call ends in 4 minutes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    RealHostOptions options;
    options.secondsLeft = c.secondsLeft;
    options.idleSeconds = 0;
    Start(options);
    dir_.Write("GYRTITLE.ANS", "TITLE");
    host_->PrintFormatted("\x07\x0C");
    host_->ShowDisplayFile("GYRTITLE", "");
    host_->MoveCursor(79, 23);
    host_->AfterTitle();
    Arrive(500, "x");  // the door's FlushKeys before the pause
    while (host_->PollKey() == 0) {
    }
    Arrive(1'000, "\r");
    host_->WaitForEnter("");
    const std::size_t pauseEnded = line_->sent.rfind("Press [ENTER] to continue");
    ASSERT_NE(pauseEnded, std::string::npos);
    EXPECT_EQ(line_->sent.find(c.warning), line_->sent.find(c.warning, pauseEnded))
        << "warned during the title";
    EXPECT_EQ(Row(Screen(), 24), c.warning);

    // The main screen clears and draws; a key comes; the warning stays.
    host_->PrintFormatted("\x07\x0C");
    host_->MoveCursor(5, 10);
    host_->PutString("menu");
    Arrive(2'000, "k");
    EXPECT_EQ(host_->WaitKey(), 'k');
    auto screen = Screen();
    EXPECT_EQ(Row(screen, 24), c.warning);
    EXPECT_EQ(screen.At(1, 24).attribute, 0x0E);
    EXPECT_EQ(Row(screen, 10), "    menu");

    // A pause's prompt takes row 24 and leaves it empty after.
    Arrive(3'000, "\r");
    host_->WaitForEnter("");
    host_->Finish();
    EXPECT_EQ(Row(Screen(), 24), "");
  }
}

// A warning that comes during a later pause covers its prompt until the next
// key brings the prompt back, and stands on row 24 again once the pause is over.
TEST_F(RealHostTest, TimeWarningDuringAPauseGivesThePromptBackOnAKey) {
  RealHostOptions options;
  options.secondsLeft = 400;
  options.idleSeconds = 0;
  Start(options);
  Arrive(110'000, "x");
  Arrive(120'000, "\r");
  host_->WaitForEnter("");
  const std::string fiveMinutes = "Your time for this call ends in 5 minutes.";
  const std::size_t warned = line_->sent.find(fiveMinutes);
  ASSERT_NE(warned, std::string::npos);
  EXPECT_NE(line_->sent.find("Press [ENTER] to continue", warned), std::string::npos)
      << "the key did not bring the prompt back";
  host_->Finish();
  EXPECT_EQ(Row(Screen(), 24), fiveMinutes);
}

TEST_F(RealHostTest, InputLineEditsAtTheCursor) {
  struct Case {
    int maxLength;
    LetterCase letters;
    std::string keys;
    std::string line;
  };
  const Case cases[] = {
      {10, LetterCase::Upper, "good morning\r", "GOOD MORNI"},
      {10, LetterCase::AsTyped,
       "ab\bc\x7f"
       "d\r",
       "ad"},
      {5, LetterCase::Upper, "\b\bx\x1b[Dy\x01z\r",
       "XYZ"},  // a cursor key and a control byte do nothing
      {70, LetterCase::Upper,
       "\x81\xFF"
       "e\r",
       "\x81"
       "E"},  // CP437 letters count, 0xFF does not
      {0, LetterCase::Upper, "abc\r", ""},
  };
  for (const Case& c : cases) {
    Start();
    host_->MoveCursor(5, 23);
    host_->SetColour(0x0E);
    Arrive(0, c.keys);
    EXPECT_EQ(host_->InputLine(c.maxLength, c.letters), c.line) << c.keys;
    host_->Finish();
    const auto screen = Screen();
    std::string shown;
    for (int col = 5; col < 5 + static_cast<int>(c.line.size()); ++col) {
      shown += static_cast<char>(screen.At(col, 23).glyph);
      EXPECT_EQ(screen.At(col, 23).attribute, 0x0E);
    }
    EXPECT_EQ(shown, c.line);
    EXPECT_EQ(screen.At(5 + static_cast<int>(c.line.size()), 23).glyph, ' ');
  }
}

TEST_F(RealHostTest, AskYesNoTakesEitherCaseAndEnterForTheDefault) {
  struct Case {
    bool yesByDefault;
    std::string keys;
    bool answer;
    const char* shown;
  };
  const Case cases[] = {
      {true, "y", true, "[Y/n] Yes"},   {true, "N", false, "[Y/n] No"},
      {true, "\r", true, "[Y/n] Yes"},  {false, "\r", false, "[y/N] No"},
      {false, "xY", true, "[y/N] Yes"},
  };
  for (const Case& c : cases) {
    Start();
    host_->MoveCursor(1, 23);
    Arrive(0, c.keys);
    EXPECT_EQ(host_->AskYesNo(c.yesByDefault), c.answer) << c.keys;
    host_->Finish();
    EXPECT_EQ(Row(Screen(), 23), c.shown);
  }
}

TEST_F(RealHostTest, WaitForEnterWaitsOnRow24AndPutsEverythingBack) {
  Start();
  host_->MoveCursor(79, 23);
  host_->SetColour(0x1E);
  Arrive(100, "x\r");
  host_->WaitForEnter("");
  EXPECT_NE(line_->sent.find("Press [ENTER] to continue"), std::string::npos);
  host_->PutChar('!');
  host_->Finish();
  const auto screen = Screen();
  EXPECT_EQ(Row(screen, 24), "");
  EXPECT_EQ(screen.At(79, 23).glyph, '!');
  EXPECT_EQ(screen.At(79, 23).attribute, 0x1E);

  Start();
  Arrive(0, "\r");
  host_->WaitForEnter("Hit ENTER\x1b[2J to play");  // a settings text: nothing in it acts
  host_->Finish();
  EXPECT_NE(line_->sent.find("Hit ENTER[2J to play"), std::string::npos);
  EXPECT_EQ(line_->sent.find("\x1b[2J"), std::string::npos);
}

TEST_F(RealHostTest, PauseWaitsOnTheLineAndKeepsTypedKeys) {
  Start();
  Arrive(300, "k");
  host_->Pause(1500);
  EXPECT_EQ(NowMs(), 1500);
  EXPECT_EQ(host_->PollKey(), 'k');

  RealHostOptions fast;
  fast.fast = true;
  Start(fast);
  host_->PutString("x");
  host_->Pause(2000);
  EXPECT_EQ(NowMs(), 0);
  EXPECT_EQ(line_->sent, "\x1b[0mx");  // still flushed

  Start();
  HangUpAt(200);
  EXPECT_THROW(host_->Pause(1000), DoorExit);
  EXPECT_LT(NowMs(), 1000);
  EXPECT_EQ(hangUps_, 1);
}

// A caller whose terminal has no ANSI is only ever sent the refusal: plain
// text, with no escape sequence that would show as "←[0m".
TEST_F(RealHostTest, CallerWithoutAnsiGetsPlainText) {
  RealHostOptions options;
  options.ansi = false;
  Start(options);
  host_->PrintFormatted("\nSorry, Gyrandor requires an ANSI terminal.");
  host_->PrintFormatted("\nHit [ENTER] to continue\t");
  host_->Finish();
  EXPECT_EQ(line_->sent,
            "\r\nSorry, Gyrandor requires an ANSI terminal.\r\nHit [ENTER] to continue\t");
}

TEST_F(RealHostTest, FormattedOutputAndDisplayFiles) {
  Start();
  host_->PrintFormatted("%c%c\x04%d\n\x06%s", 7, 12, 1, "x");
  host_->Finish();
  auto screen = Screen();
  EXPECT_EQ(screen.At(1, 1).glyph, '1');
  EXPECT_EQ(screen.At(1, 1).attribute, 0x0B);
  EXPECT_EQ(screen.At(1, 2).attribute, 0x0E);
  EXPECT_NE(line_->sent.find("1\r\n"), std::string::npos);
  EXPECT_EQ(screen.Bells(), 0);  // 0x07 in formatted text is a colour

  RealHostOptions options;
  options.utf8 = true;
  Start(options);
  SetTerminalFlags(host_->Variables(), kTerminalAnsi);
  dir_.Write("TITLE.ANS",
             "\x1b[1;33m\xDB\xDB\nB\r\nC\x1a"
             "SAUCE00");
  EXPECT_TRUE(host_->ShowDisplayFile("title", ""));
  EXPECT_FALSE(host_->ShowDisplayFile("missing", ""));
  host_->Finish();
  EXPECT_NE(line_->sent.find("\x1b[1;33m\xE2\x96\x88\xE2\x96\x88\r\nB\r\nC"), std::string::npos);
  EXPECT_EQ(line_->sent.find("SAUCE"), std::string::npos);
}

// A co-user of a shared folder plants links to a file only the door's user
// may read, and a FIFO: nothing of the file reaches the caller, nothing
// waits, and the sysop reads one line for each refused file.
TEST_F(RealHostTest, PlantedSettingsAndTitleFilesAreNotFollowedNorWaitedOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the links another owner";
  testing::TempDir home;
  home.Write("private", "EnterPEX = SECRET PROMPT\n");
  ::chmod(home.File("private").c_str(), 0600);
  for (const char* name : {"GYR.INI", "GYRTITLE.ANS"}) {
    ASSERT_EQ(::symlink(home.File("private").c_str(), dir_.File(name).c_str()), 0);
    ASSERT_EQ(::lchown(dir_.File(name).c_str(), 65010, 65010), 0);
  }
  ASSERT_EQ(::mkfifo(dir_.File("FIFO.INI").c_str(), 0666), 0);
  const auto result = testing::RunInChild(
      [&] {
        Start();
        SetTerminalFlags(host_->Variables(), kTerminalAnsi);
        std::string value = "default";
        std::string text;
        for (int i = 0; i < 3; ++i) {
          value = host_->ReadIniKey(dir_.File("GYR.INI"), "EnterPEX").value_or(value);
        }
        value = host_->ReadIniKey(dir_.File("FIFO.INI"), "EnterPEX").value_or(value);
        text += "value " + value + "\n";
        text += host_->ShowDisplayFile("GYRTITLE", "") ? "title shown\n" : "no title\n";
        host_->Finish();
        text += "sent " + line_->sent + "\n";
        return text + dir_.Read("test.log");
      },
      std::nullopt, 10'000);
  ASSERT_TRUE(result.exited) << "the door waited on the FIFO";
  const std::string& text = result.text;
  EXPECT_NE(text.find("value default\n"), std::string::npos) << text;
  EXPECT_NE(text.find("no title\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
  const auto count = [&](const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("GYR.INI is not read: it is a symbolic link that neither root"), 1u) << text;
  EXPECT_EQ(count("FIFO.INI is not read: it is not a regular file"), 1u) << text;
  EXPECT_EQ(count("GYRTITLE.ANS is not shown: it is a symbolic link"), 1u) << text;
}

TEST_F(RealHostTest, LogLinesAndSeed) {
  RealHostOptions options;
  options.seed = 42;
  Start(options);
  host_->Variables().nodeNumber = 3;
  host_->WriteLog("Gyr 1.0 : caller\r\nfake line");
  const std::string log = dir_.Read("test.log");
  EXPECT_NE(log.find(" node 3: Gyr 1.0 : caller??fake line\n"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);

  host_->SeedRandom(1234);  // the door's clock seed gives way to --seed
  const int first = host_->Random();
  Lcg expected(42);
  EXPECT_EQ(first, expected.Next());

  // Without --seed the door's clock seed is mixed with the node number and
  // a value of the process: callers starting in the same second differ.
  const auto gameOf = [this](std::uint16_t node, std::uint32_t processValue) {
    RealHostOptions mixed;
    mixed.seedMix = processValue;
    Start(mixed);
    host_->Variables().nodeNumber = node;
    host_->SeedRandom(1234);
    std::vector<int> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(host_->Random());
    return draws;
  };
  EXPECT_EQ(gameOf(1, 77), gameOf(1, 77));
  EXPECT_NE(gameOf(1, 77), gameOf(2, 77));
  EXPECT_NE(gameOf(1, 77), gameOf(1, 78));

  RealHostOptions unwritable;
  unwritable.logPath = dir_.File("no/such/folder/x.log");
  Start(unwritable);
  EXPECT_NO_THROW(host_->WriteLog("lost quietly"));
}

}  // namespace
}  // namespace gyr
