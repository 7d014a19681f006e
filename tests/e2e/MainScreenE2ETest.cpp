// The main screen as a caller's terminal shows it, in both character sets,
// against the fixture the unit tests check DrawMainScreen with: rows 1 to
// 19, the logo and the menu start laid over them, and nothing below.
#include <gtest/gtest.h>

#include "e2e/DoorSession.h"

namespace gyr::e2e {
namespace {

class MainScreenE2E : public ::testing::TestWithParam<Charset> {};

TEST_P(MainScreenE2E, MatchesTheFixtureCellByCell) {
  DoorSession session(SampleOptions(GetParam()));
  PtyTerminal& terminal = session.Start();
  ASSERT_TRUE(session.PassTitle()) << terminal.Dump();
  // The description line is the last thing the menu start draws.
  ASSERT_TRUE(terminal.WaitForRowText(20, "Play Gyrandor »")) << terminal.Dump();
  terminal.WaitForQuiet(100ms, 1s);

  const testing::ScreenFixture expected = MainMenuAtStart();
  EXPECT_EQ(session.Compare(expected), "") << terminal.DumpCells(1, 25);
}

INSTANTIATE_TEST_SUITE_P(Charsets, MainScreenE2E, ::testing::Values(Charset::Cp437, Charset::Utf8),
                         [](const ::testing::TestParamInfo<Charset>& info) {
                           return std::string(CharsetName(info.param));
                         });

}  // namespace
}  // namespace gyr::e2e
