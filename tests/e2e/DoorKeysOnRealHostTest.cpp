// The door's own key reading (ReadKey, FlushKeys) against the real host on a
// scripted line: how long the ESC wait lasts there, and that the host sleeps
// between keys yet still ends a waiting door on its limits.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "realhost/RealHostFixture.h"
#include "term/KeyInput.h"

namespace gyr {
namespace {

using testing::RealHostTest;

// The door's own ReadKey on the real host: a lone ESC takes effect after the
// door's thousand polls, which the host makes last a fifth of a second, while
// a cursor sequence that comes in pieces still decodes.
TEST_F(RealHostTest, DoorReadsEscAndSequencesInPiecesOnTheRealHost) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int64_t, std::string>> arrivals;
    std::int16_t key;
    std::int64_t minMs, maxMs;  // when ReadKey returns
  };
  const Case cases[] = {
      {"lone ESC", {{0, "\x1b"}}, KeyEscape, 100, 300},
      {"ESC [ C in one piece", {{0, "\x1b[C"}}, KeyRight, 0, 0},
      {"ESC, [ and C 50 ms apart", {{0, "\x1b"}, {50, "["}, {100, "C"}}, KeyRight, 100, 100},
      {"ESC then x", {{0, "\x1b"}, {30, "x"}}, 'x', 30, 30},
      {"a plain key", {{0, "6"}}, '6', 0, 0},
  };
  for (const Case& c : cases) {
    Start();
    for (const auto& [at, bytes] : c.arrivals) Arrive(at, bytes);
    PendingKey pending;
    EXPECT_EQ(ReadKey(*host_, pending), c.key) << c.name;
    EXPECT_GE(NowMs(), c.minMs) << c.name;
    EXPECT_LE(NowMs(), c.maxMs) << c.name;
    EXPECT_LE(line_->waits + clock_->Sleeps(), 4) << c.name;  // a few waits, not a thousand sleeps
  }
}

// Between keys the door polls in a loop; the host sleeps on the line until
// the next byte comes instead of waking every few milliseconds, yet a door
// emptying the queue still gets its 0 at once.
TEST_F(RealHostTest, PollsBetweenKeysSleepOnTheLine) {
  Start();
  Arrive(0, "6");
  Arrive(10'000, "4");
  PendingKey pending;
  EXPECT_EQ(ReadKey(*host_, pending), '6');
  host_->PutString("menu");  // the door draws its answer
  FlushKeys(*host_);
  FlushKeys(*host_);
  EXPECT_EQ(NowMs(), 0);
  const int waitsBefore = line_->waits + clock_->Sleeps();
  EXPECT_EQ(ReadKey(*host_, pending), '4');
  EXPECT_EQ(NowMs(), 10'000);                                    // taken when it came
  EXPECT_LE(line_->waits + clock_->Sleeps() - waitsBefore, 10);  // at most one wake-up a second
  EXPECT_GE(line_->waits - waitsBefore, 1);
  EXPECT_EQ(Row(Screen(), 1), "menu");
}

// A door blocked in its polling loop is still ended by the idle and time
// limits when they are due, and by a hang-up.
TEST_F(RealHostTest, LimitsEndADoorWaitingInItsPollingLoop) {
  struct Case {
    const char* name;
    int idleSeconds;
    std::int64_t secondsLeft;
    bool hangUp;
    std::int64_t endMs;
    const char* row24;
  };
  const Case cases[] = {
      {"idle", 60, -1, false, 60'000, "No key pressed for too long. Goodbye!"},
      {"time", 0, 5, false, 5'000, "Your time for this call is used up. Goodbye!"},
      {"hang-up", 300, -1, true, 7'000, ""},
  };
  for (const Case& c : cases) {
    RealHostOptions options;
    options.idleSeconds = c.idleSeconds;
    options.secondsLeft = c.secondsLeft;
    Start(options);
    if (c.hangUp) HangUpAt(7'000);
    PendingKey pending;
    EXPECT_THROW(ReadKey(*host_, pending), DoorExit) << c.name;
    EXPECT_GE(NowMs(), c.endMs) << c.name;
    EXPECT_LT(NowMs(), c.endMs + 100) << c.name;
    EXPECT_EQ(Row(Screen(), 24), c.row24) << c.name;
    EXPECT_EQ(hangUps_, 1) << c.name;
    hangUps_ = 0;
  }
}

}  // namespace
}  // namespace gyr
