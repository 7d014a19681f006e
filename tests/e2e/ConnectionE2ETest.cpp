// What a slow link and a caller who hangs up do to the real door: cursor
// keys whose bytes arrive apart, a lone ESC, and the end of the connection.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/DoorSession.h"

namespace gyr::e2e {
namespace {

using Clock = std::chrono::steady_clock;

std::string CharsetTestName(const ::testing::TestParamInfo<Charset>& info) {
  return CharsetName(info.param);
}

class LinkE2E : public ::testing::TestWithParam<Charset> {};

TEST_P(LinkE2E, CursorKeyInPiecesMovesTheMarkerOnePlace) {
  DoorSession session(SampleOptions(GetParam()));
  PtyTerminal& t = session.Start();
  ASSERT_TRUE(session.PassTitle()) << t.Dump();

  t.SendPieces({"\x1b", "[", "C"}, 30ms);
  ASSERT_TRUE(t.WaitForRowText(20, "« View the high scores »")) << t.Dump();
  // Anything the pieces did besides the one move (a stray ESC leaving the
  // door, a second move) has shown by now.
  t.WaitForQuiet(300ms, 2s);
  EXPECT_TRUE(t.Running()) << "the door ended: the ESC was taken alone\n" << t.Dump();
  EXPECT_EQ(session.MenuMarker(), 31) << t.Dump();
  EXPECT_EQ(t.FindInRow(20, "View the high scores"), 30) << t.Dump();

  t.SendPieces({"\x1b", "[", "D"}, 30ms);
  ASSERT_TRUE(t.WaitForRowText(20, "« Play Gyrandor »")) << t.Dump();
  t.WaitForQuiet(300ms, 2s);
  EXPECT_TRUE(t.Running()) << t.Dump();
  EXPECT_EQ(session.MenuMarker(), 12) << t.Dump();
}

TEST_P(LinkE2E, LoneEscLeavesOnceTheEscWaitIsOver) {
  // The door waits its 1000 polls for the rest of a sequence first; the
  // delay itself (0.1 to 0.3 s here) is measured by bench/measure. This bound
  // only catches a wait gone wrong, which is wrong on every try: a machine so
  // loaded that one try misses it (seen at a load average of 40) gets two
  // more, and the fastest counts.
  constexpr int kTries = 3;
  long fastest = -1;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    DoorSession session(SampleOptions(GetParam()));
    PtyTerminal& t = session.Start();
    ASSERT_TRUE(session.PassTitle()) << t.Dump();
    t.WaitForQuiet(100ms, 1s);

    const auto sent = Clock::now();
    t.Send("\x1b");
    const bool farewell = t.WaitForRowText(2, "G y r a n d o r", 3s);
    const auto took = std::chrono::duration_cast<Milliseconds>(Clock::now() - sent);
    ASSERT_TRUE(farewell) << t.Dump();
    if (fastest < 0 || took.count() < fastest) fastest = static_cast<long>(took.count());

    const auto status = t.WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << t.Dump();
    EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
    EXPECT_EQ(session.Compare(Fixture("door/fixtures/farewell.txt").Rows(1, 5)), "")
        << t.DumpCells(1, 5);
    if (fastest <= 1500) break;
  }
  EXPECT_LE(fastest, 1500) << "the farewell showed " << fastest << " ms after the ESC at best";
  RecordProperty("esc_ms", static_cast<int>(fastest));
}

TEST_P(LinkE2E, CallerWhoTypesNothingIsSentAwayCleanly) {
  DoorOptions options = SampleOptions(GetParam());
  options.idleSeconds = 2;
  options.removed = {"TOLVAN.ON"};
  DoorSession session(options);
  PtyTerminal& t = session.Start();
  ASSERT_TRUE(session.PassTitle()) << t.Dump();

  ASSERT_TRUE(t.WaitForText("No key pressed for too long", 5s)) << t.Dump();
  const auto status = t.WaitForExit(2s);
  ASSERT_TRUE(status.has_value()) << t.Dump();
  EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
  const std::string activity = session.SystemDir().Read("TOLVAN.ON");
  ASSERT_GE(activity.size(), 31u);
  EXPECT_EQ(activity.substr(0, 31), std::string(31, '\0'));
}

INSTANTIATE_TEST_SUITE_P(Charsets, LinkE2E, ::testing::Values(Charset::Cp437, Charset::Utf8),
                         CharsetTestName);

// Where the caller is when the line drops: each waits for keys its own way,
// and the last one in a pause of the door's, played in real time.
enum class HangUpPoint { MainMenu, ConsonantPrompt, SolutionInput, LetterPause };

struct HangUpCase {
  HangUpPoint point;
  Charset charset;
};

std::string HangUpName(const ::testing::TestParamInfo<HangUpCase>& info) {
  const char* point = info.param.point == HangUpPoint::MainMenu          ? "MainMenu"
                      : info.param.point == HangUpPoint::ConsonantPrompt ? "ConsonantPrompt"
                      : info.param.point == HangUpPoint::SolutionInput   ? "SolutionInput"
                                                                         : "LetterPause";
  return std::string(point) + "_" + CharsetName(info.param.charset);
}

class HangUpE2E : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUpE2E, EndsCleanlyAndBlanksTheActivityRecord) {
  const HangUpCase& c = GetParam();
  DoorOptions options = KnownPuzzleOptions(c.charset);
  options.fast = c.point != HangUpPoint::LetterPause;
  // Node 2 is busy in another program; its record must survive node 1's exit.
  std::string other(62, '\0');
  other.replace(31, 10, "Elsewhere!");
  options.files["TOLVAN.ON"] = other;
  DoorSession session(options);
  PtyTerminal& t = session.Start();
  ASSERT_TRUE(session.PassTitle()) << t.Dump();

  std::string activity = "Gyrandor : Main";
  if (c.point != HangUpPoint::MainMenu) {
    ASSERT_TRUE(session.StartGame()) << t.Dump();
    activity = "Gyrandor : Playing";
    if (c.point == HangUpPoint::ConsonantPrompt || c.point == HangUpPoint::LetterPause) {
      t.Send("\r");
      ASSERT_TRUE(t.WaitForRowText(22, "Which consonant do you want :", 6s)) << t.Dump();
    }
    if (c.point == HangUpPoint::LetterPause) {
      // The result of the letter stands for 1.5 s; the line drops at its start.
      t.WaitForQuiet(150ms, 1s);
      const std::size_t typed = t.Mark();
      t.Send("n");
      ASSERT_TRUE(t.WaitForOutput(typed, "'s found")) << t.Dump();
    } else if (c.point == HangUpPoint::SolutionInput) {
      t.Send(kKeyRight);
      ASSERT_TRUE(t.WaitForRowText(22, "Buy one")) << t.Dump();
      t.Send(kKeyRight);
      ASSERT_TRUE(t.WaitForRowText(22, "Say it")) << t.Dump();
      t.Send("\r");
      ASSERT_TRUE(t.WaitForRowText(22, "Enter your solution :")) << t.Dump();
      t.Send("GOOD");
      ASSERT_TRUE(t.WaitForRowText(23, "GOOD")) << t.Dump();
    }
  }
  if (c.point != HangUpPoint::LetterPause) t.WaitForQuiet(100ms, 1s);
  // The record holds the caller's activity before the line drops, so the
  // blank one afterwards is the door's doing.
  const std::string before = session.SystemDir().Read("TOLVAN.ON");
  ASSERT_GE(before.size(), 62u);
  EXPECT_EQ(before.substr(0, 31), activity + std::string(31 - activity.size(), '\0'));

  const auto dropped = Clock::now();
  t.HangUp();
  const auto status = t.WaitForExit(1s);
  const auto took = std::chrono::duration_cast<Milliseconds>(Clock::now() - dropped);
  ASSERT_TRUE(status.has_value()) << "still running 1 s after the hang-up";
  EXPECT_TRUE(status->exited && status->code == 0)
      << status->Describe() << " " << took.count() << " ms after the hang-up";

  const std::string after = session.SystemDir().Read("TOLVAN.ON");
  ASSERT_GE(after.size(), 62u);
  EXPECT_EQ(after.substr(0, 31), std::string(31, '\0'));
  EXPECT_EQ(after.substr(31, 31), other.substr(31, 31));
}

INSTANTIATE_TEST_SUITE_P(Points, HangUpE2E,
                         ::testing::Values(HangUpCase{HangUpPoint::MainMenu, Charset::Cp437},
                                           HangUpCase{HangUpPoint::MainMenu, Charset::Utf8},
                                           HangUpCase{HangUpPoint::ConsonantPrompt, Charset::Cp437},
                                           HangUpCase{HangUpPoint::ConsonantPrompt, Charset::Utf8},
                                           HangUpCase{HangUpPoint::SolutionInput, Charset::Cp437},
                                           HangUpCase{HangUpPoint::SolutionInput, Charset::Utf8},
                                           HangUpCase{HangUpPoint::LetterPause, Charset::Cp437},
                                           HangUpCase{HangUpPoint::LetterPause, Charset::Utf8}),
                         HangUpName);

}  // namespace
}  // namespace gyr::e2e
