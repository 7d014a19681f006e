// A local game on a bare machine (no locale, no --charset) asks the terminal
// what it shows: in a UTF-8 terminal and in a CP437 one the title and the
// main screen look exactly as they do with the right --charset given.
#include <gtest/gtest.h>

#include "e2e/DoorSession.h"

namespace gyr::e2e {
namespace {

class CharsetProbeE2E : public ::testing::TestWithParam<Charset> {};

// Starts a visit and waits for the title's pause prompt.
DoorSession& ShowTitle(DoorSession& session) {
  PtyTerminal& terminal = session.Start();
  EXPECT_TRUE(terminal.WaitForText("Press [ENTER] to continue")) << terminal.Dump();
  terminal.WaitForQuiet(100ms, 1s);
  return session;
}

TEST_P(CharsetProbeE2E, ShowsTheTitleAsTheRightCharsetWould) {
  DoorOptions bare = SampleOptions(GetParam());
  bare.bareLocale = true;
  DoorSession probed(bare);
  DoorSession told(SampleOptions(GetParam()));
  const PtyTerminal& got = ShowTitle(probed).Terminal();
  const PtyTerminal& want = ShowTitle(told).Terminal();

  int art = 0;  // cells outside ASCII: the title's frame and shading
  std::string differences;
  for (int row = 1; row <= PtyTerminal::kRows; ++row) {
    for (int column = 1; column <= PtyTerminal::kColumns; ++column) {
      const TermCell cell = got.At(column, row);
      if (cell.glyph > 0x7F) ++art;
      if (cell.glyph != want.At(column, row).glyph ||
          cell.Attribute() != want.At(column, row).Attribute()) {
        differences += " (" + std::to_string(column) + "," + std::to_string(row) + ")";
      }
    }
  }
  EXPECT_GT(art, 100) << got.Dump();
  EXPECT_EQ(differences, "") << "probed:\n" << got.Dump() << "told:\n" << want.Dump();
}

TEST_P(CharsetProbeE2E, DrawsTheMainScreenCellByCell) {
  DoorOptions bare = SampleOptions(GetParam());
  bare.bareLocale = true;
  DoorSession session(bare);
  PtyTerminal& terminal = session.Start();
  ASSERT_TRUE(session.PassTitle()) << terminal.Dump();
  ASSERT_TRUE(terminal.WaitForRowText(20, "Play Gyrandor »")) << terminal.Dump();
  terminal.WaitForQuiet(100ms, 1s);

  const testing::ScreenFixture expected = MainMenuAtStart();
  EXPECT_EQ(session.Compare(expected), "") << terminal.DumpCells(1, 25);
}

INSTANTIATE_TEST_SUITE_P(Terminals, CharsetProbeE2E,
                         ::testing::Values(Charset::Cp437, Charset::Utf8),
                         [](const ::testing::TestParamInfo<Charset>& info) {
                           return std::string(CharsetName(info.param));
                         });

}  // namespace
}  // namespace gyr::e2e
