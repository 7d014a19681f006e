// The charset probe of a local game against a scripted terminal: what it
// decides from the cursor report, and that the caller's keys survive it.
#include <gtest/gtest.h>

#include <memory>

#include "FakeLine.h"
#include "realhost/CharsetProbe.h"
#include "realhost/HeldInputConnection.h"

namespace gyr {
namespace {

using testing::FakeClock;
using testing::FakeLine;
using testing::LineState;

// The carriage return puts the cursor in column 1, and the two bytes C3 A7 are one character in
// UTF-8 but two in CP437. The cursor report asked for by ESC[6n then gives column 2 or column 3.
constexpr const char* kProbe = "\r\xC3\xA7\x1B[6n";
constexpr const char* kWipe = "\r\x1B[K";

struct Probed {
  CharsetAnswer answer;
  std::string sent;
  // Time on the fake clock, which starts at 0, so its reading after the probe is the time the
  // probe took.
  std::int64_t tookMs;
};

Probed Probe(std::deque<LineState::Arrival> arrivals) {
  auto state = std::make_shared<LineState>();
  state->arrivals = std::move(arrivals);
  FakeClock clock;
  FakeLine line(state, &clock);
  Probed probed{ProbeCharset(line, clock), "", 0};
  probed.sent = state->sent;
  probed.tookMs = clock.MonotonicMs();
  return probed;
}

TEST(CharsetProbe, DecidesByTheColumnTheTerminalReports) {
  struct Case {
    const char* name;
    std::deque<LineState::Arrival> arrivals;
    bool utf8;
    bool answered;
    std::string keys;
  };
  // Only the column decides: the rows 12, 25, 3 and 4 vary freely, while column 2 means UTF-8 and
  // column 3 does not. Without a complete report in time, both flags stay false and bytes already
  // read come back as keys.
  const Case cases[] = {
      {"a UTF-8 terminal moves one column", {{3, "\x1B[12;2R"}}, true, true, ""},
      {"a CP437 terminal shows two characters", {{3, "\x1B[1;3R"}}, false, true, ""},
      {"the report in pieces", {{1, "\x1B["}, {2, "25"}, {3, ";"}, {4, "2R"}}, true, true, ""},
      {"no answer", {}, false, false, ""},
      {"an answer too late", {{kCharsetProbeMs + 1, "\x1B[1;2R"}}, false, false, ""},
      {"a hang-up", {{5, ""}}, false, false, ""},
      // Keys typed around the report stay, in order.
      {"keys before and after", {{1, "y\r"}, {2, "\x1B[3;2Rn"}}, true, true, "y\rn"},
      {"an arrow key and a lone Esc",
       {{1, "\x1B[C\x1B\x1B[1;5A\x1B[4;3R"}},
       false,
       true,
       "\x1B[C\x1B\x1B[1;5A"},
      {"an Esc waiting at the end", {{1, "\x1B"}}, false, false, "\x1B"},
      {"a cut-off report", {{1, "\x1B[12;"}}, false, false, "\x1B[12;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Probed probed = Probe(c.arrivals);
    EXPECT_EQ(probed.answer.utf8, c.utf8);
    EXPECT_EQ(probed.answer.answered, c.answered);
    EXPECT_EQ(probed.answer.keys, c.keys);
    // The fake line moves the clock by the whole timeout when nothing arrives, so waits that add
    // up to more than the limit show here without any real waiting.
    EXPECT_LE(probed.tookMs, kCharsetProbeMs);
    // The row the probe wrote on is wiped, whatever came back.
    EXPECT_EQ(probed.sent, std::string(kProbe) + kWipe);
  }
}

TEST(CharsetProbe, HeldKeysComeFirstThenTheConnectionReadsOn) {
  auto state = std::make_shared<LineState>();
  state->arrivals = {{0, "later"}};
  FakeClock clock;
  HeldInputConnection connection(std::make_unique<FakeLine>(state, &clock), "abc");
  std::uint8_t buffer[8];
  ASSERT_EQ(connection.Read(buffer, 2, 100), 2);
  EXPECT_EQ(std::string(buffer, buffer + 2), "ab");
  // There is room for 8 bytes, but a read that still finds held keys returns just those and does
  // not top up from the line.
  ASSERT_EQ(connection.Read(buffer, 8, 100), 1);
  EXPECT_EQ(buffer[0], 'c');
  ASSERT_EQ(connection.Read(buffer, 8, 100), 5);
  EXPECT_EQ(std::string(buffer, buffer + 5), "later");
  EXPECT_TRUE(connection.Write(buffer, 5));
  EXPECT_EQ(state->sent, "later");
}

// After a probe that gave up, the terminal's answer may still come: it is
// dropped once, within the window, and the keys around it are kept.
TEST(CharsetProbe, DropsOneLateAnswerWithinTheWindow) {
  struct Case {
    const char* name;
    std::deque<LineState::Arrival> arrivals;
    std::string keys;
  };
  const Case cases[] = {
      {"a late answer among keys", {{600, "a\x1B[3;2Rb"}}, "ab"},
      {"only the first one", {{600, "\x1B[3;2R"}, {700, "\x1B[1;2R"}}, "\x1B[1;2R"},
      {"an arrow key is a key", {{600, "\x1B[C"}, {700, "\x1B[3;2R"}}, "\x1B[C"},
      {"after the window it is a key", {{kLateReportMs + 1, "\x1B[1;2R"}}, "\x1B[1;2R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = std::make_shared<LineState>();
    state->arrivals = c.arrivals;
    auto clock = std::make_unique<FakeClock>();
    // The clock moves into the connection below; this pointer lets the line and the loop share it,
    // and is valid only while the connection lives.
    FakeClock* time = clock.get();
    HeldInputConnection connection(std::make_unique<FakeLine>(state, time), "");
    connection.DropLateReport(std::move(clock), kLateReportMs);
    std::string keys;
    std::uint8_t buffer[64];
    // Empty reads advance the clock, which ends the loop. The extra second lets the arrival just
    // past the window be read too.
    while (time->MonotonicMs() < kLateReportMs + 1000) {
      const int count = connection.Read(buffer, sizeof buffer, 250);
      // Zero means no keys this time; a negative count would be a hang-up, which no case scripts.
      ASSERT_GE(count, 0);
      keys.append(buffer, buffer + count);
    }
    EXPECT_EQ(keys, c.keys);
  }
}

}  // namespace
}  // namespace gyr
