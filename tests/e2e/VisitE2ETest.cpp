// A whole visit, as a caller makes it: the title pause, the main menu, one
// game on a known puzzle (a spin, a vowel, a wrong and a right solution),
// the high-score list, the farewell, and the high-score file afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ansi/Cp437.h"
#include "e2e/DoorSession.h"

namespace gyr::e2e {
namespace {

// Plays one door session from start to exit by sending a key, waiting for the text that shows its
// effect, and then checking single cells and columns. CellIs compares one cell, BoardShows applies
// it to the puzzle's tiles, and Number lays out figures as the door prints them. The stages share
// one terminal and run in order, since each starts from the highlight, score and uncovered letters
// the last one left. The value of the wheel segment read after the spin gives the expected score,
// which is followed into the high-score list and the score file.
std::string Glyph(char32_t glyph) {
  std::string out;
  AppendUtf8(out, glyph);
  return out;
}

// Checks one rendered cell: its glyph and its PC attribute (for a blank only
// the background, since its foreground does not show).
::testing::AssertionResult CellIs(const PtyTerminal& terminal, int column, int row, char32_t glyph,
                                  int attribute) {
  const TermCell cell = terminal.At(column, row);
  // An expected 0x1E on a blank accepts 0x10 to 0x1F, while on any other glyph it accepts 0x1E
  // alone.
  const int mask = glyph == U' ' ? 0xF0 : 0xFF;
  if (cell.glyph == glyph && (cell.Attribute() & mask) == (attribute & mask)) {
    return ::testing::AssertionSuccess();
  }
  char expected[16];
  char actual[16];
  std::snprintf(expected, sizeof expected, "%02X", attribute);
  std::snprintf(actual, sizeof actual, "%02X", cell.Attribute());
  return ::testing::AssertionFailure()
         << "column " << column << ", row " << row << ": expected '" << Glyph(glyph) << "' "
         << expected << ", got '" << Glyph(cell.glyph) << "' " << actual << "\n"
         << terminal.Dump();
}

// The format must take exactly one unsigned argument. With "%9u", 900 becomes six blanks and 900,
// so a match on the result also fixes the column in which the number ends. Text beyond 31
// characters is cut.
std::string Number(const char* format, unsigned value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Character columns of the letters of "GOOD +MORNING" on the board: four
// columns a cell from column 5, "GOOD" and a blank cell on row 5, "MORNING"
// on row 7.
struct BoardLetter {
  char letter;
  int column;
  int row;
};
// The blank cell after GOOD is not listed, so BoardShows does not look at it. Letters that occur
// more than once have one entry for each tile.
constexpr BoardLetter kBoard[] = {
    {'G', 5, 5},  {'O', 9, 5},  {'O', 13, 5}, {'D', 17, 5}, {'M', 5, 7},  {'O', 9, 7},
    {'R', 13, 7}, {'N', 17, 7}, {'I', 21, 7}, {'N', 25, 7}, {'G', 29, 7},
};

// True when exactly the given letters of the board are uncovered, each as a
// black letter on a light grey tile, and the others show a blank tile face.
::testing::AssertionResult BoardShows(const PtyTerminal& terminal, const std::string& letters) {
  for (const BoardLetter& cell : kBoard) {
    const bool shown = letters.find(cell.letter) != std::string::npos;
    const auto result = CellIs(terminal, cell.column, cell.row,
                               shown ? static_cast<char32_t>(cell.letter) : U' ', 0x70);
    if (!result) return result;
    // A tile is three columns wide, so the M in column 5 also covers 4 and 6. The half blocks at
    // its edges are expected whether the letter is covered or not, white on the left and dark grey
    // on the right.
    const auto left = CellIs(terminal, cell.column - 1, cell.row, U'▌', 0x7F);
    if (!left) return left;
    const auto right = CellIs(terminal, cell.column + 1, cell.row, U'▐', 0x78);
    if (!right) return right;
  }
  return ::testing::AssertionSuccess();
}

class VisitE2E : public ::testing::TestWithParam<Charset> {};

TEST_P(VisitE2E, PlaysAGameAndKeepsTheResult) {
  DoorOptions options = KnownPuzzleOptions(GetParam());
  // The caller's name as the terminal's character set writes it: the door
  // keeps it in CP437 and shows it back in the terminal's own.
  options.name = GetParam() == Charset::Utf8 ? "Zoë Lovelace" : "Zo\x89 Lovelace";
  // One byte in CP437 but two in UTF-8. The door has to treat either form as a single key.
  const std::string eAcute = GetParam() == Charset::Utf8 ? "é" : "\x82";
  DoorSession session(options);
  PtyTerminal& t = session.Start();

  SCOPED_TRACE("title pause");
  ASSERT_TRUE(session.PassTitle()) << t.Dump();
  EXPECT_EQ(session.MenuMarker(), 12) << t.Dump();

  {
    // The braces end the trace together with its stage, so a failure further on is not reported
    // under this name.
    SCOPED_TRACE("main menu: right, then left");
    t.Send(kKeyRight);
    ASSERT_TRUE(t.WaitForRowText(20, "« View the high scores »")) << t.Dump();
    EXPECT_EQ(session.MenuMarker(), 31) << t.Dump();
    EXPECT_TRUE(CellIs(t, 31, 14, U'■', 0x0E));
    EXPECT_TRUE(CellIs(t, 28, 20, U'«', 0x0E));
    EXPECT_TRUE(CellIs(t, 30, 20, U'V', 0x0F));
    // Going back also leaves the first entry highlighted for the game start.
    t.Send(kKeyLeft);
    ASSERT_TRUE(t.WaitForRowText(20, "« Play Gyrandor »")) << t.Dump();
    EXPECT_EQ(session.MenuMarker(), 12) << t.Dump();
    EXPECT_EQ(t.FindInRow(20, "Play Gyrandor"), 34);
  }

  {
    SCOPED_TRACE("game start");
    ASSERT_TRUE(session.StartGame()) << t.Dump();
    EXPECT_EQ(t.FindInRow(2, "Category : TEST"), 3);
    EXPECT_TRUE(CellIs(t, 3, 2, U'C', 0x70));
    EXPECT_TRUE(CellIs(t, 14, 2, U'T', 0x71));
    // The text fills 17 columns from column 60, eight for the label and nine for the number, so
    // the lone 0 stands in column 76.
    ASSERT_TRUE(t.WaitForRowText(2, "Score :         0")) << t.Dump();
    EXPECT_TRUE(CellIs(t, 60, 2, U'S', 0x70));
    EXPECT_TRUE(CellIs(t, 76, 2, U'0', 0x79));
    // Items of 14 columns from column 12, 15 apart; the first is highlighted.
    EXPECT_EQ(t.FindInRow(20, "Spin wheel"), 14);
    EXPECT_TRUE(CellIs(t, 12, 20, U' ', 0x1E));
    EXPECT_TRUE(CellIs(t, 14, 20, U'S', 0x1E));
    // The second item starts in column 27 and its text in 29. Light grey on black shows that it is
    // not highlighted.
    EXPECT_TRUE(CellIs(t, 29, 20, U'B', 0x07));
    EXPECT_EQ(t.FindInRow(18, "Letters played :"), 4);
    EXPECT_TRUE(BoardShows(t, ""));
    EXPECT_EQ(session.WheelPointer(), -1) << "the pointer shows before the first spin";
  }

  int value = 0;
  {
    SCOPED_TRACE("spin and a consonant");
    const std::size_t mark = t.Mark();
    t.Send("\r");
    ASSERT_TRUE(t.WaitUntil(
        [&] {
          // Either outcome ends the wait, so a bankrupt spin fails below with the seed named
          // instead of running into the timeout. The bankrupt message may already be gone from the
          // screen, hence the search in the bytes received since the mark.
          return t.FindInRow(22, "Which consonant do you want :") > 0 ||
                 t.Received().find("Bankrupt !", mark) != std::string::npos;
        },
        6s))
        << t.Dump();
    const int segment = session.WheelPointer();
    // Both checks must come before the table lookup, because WheelPointer gives -1 when no pointer
    // shows.
    ASSERT_GE(segment, 0) << t.Dump();
    ASSERT_NE(segment, kBankruptSegment)
        << "seed " << kPayingSeed << " lands on bankrupt; pick another";
    value = kWheelValues[static_cast<std::size_t>(segment)];
    // Segment 0 is on row 5 and each further one a row lower, so segment 3 would be on row 8.
    EXPECT_TRUE(CellIs(t, 66, 5 + segment, U'■', 0x0F));
    EXPECT_EQ(t.FindInRow(22, "Which consonant do you want : "), 24);
    EXPECT_TRUE(CellIs(t, 24, 22, U'W', 0x0F));
    EXPECT_TRUE(CellIs(t, 25, 22, U'h', 0x07));

    // The prompt throws away keys typed before it, so give it a moment, as
    // a caller would. An accented letter is one key, echoed, and no letter.
    t.WaitForQuiet(150ms, 1s);
    t.Send(eAcute);
    ASSERT_TRUE(t.WaitForRowText(23, "That's not a letter !")) << t.Dump();
    EXPECT_EQ(t.FindInRow(23, "That's"), 32);
    // The prompt is 30 columns long with its last blank and starts in column 24, so the echo lands
    // in column 54.
    EXPECT_TRUE(CellIs(t, 54, 22, U'é', 0x0E));
    EXPECT_EQ(t.RowText(22, 55, 56), "  ") << "one key came out as more";

    // A small n plays N, which stands twice in MORNING.
    const std::size_t typed = t.Mark();
    t.Send("n");
    // The message can vanish before the screen is looked at, so it is sought in the raw output.
    // Further down, row 23 must be clear of it again.
    EXPECT_TRUE(t.WaitForOutput(typed, "'s found")) << t.Dump();
    // Each N found pays the segment's value: at 500 the two make 1000.
    ASSERT_TRUE(t.WaitForRowText(2, "Score : " + Number("%9u", 2u * value))) << t.Dump();
    EXPECT_TRUE(BoardShows(t, "N"));
    EXPECT_TRUE(CellIs(t, 49, 18, U'N', 0x79));
    EXPECT_TRUE(t.WaitForRowText(22, "« Round it goes »")) << t.Dump();
    EXPECT_EQ(t.FindInRow(23, "found"), 0) << t.Dump();
  }

  {
    SCOPED_TRACE("a vowel");
    t.Send(kKeyRight);
    ASSERT_TRUE(t.WaitForRowText(22, "« Buy one »")) << t.Dump();
    EXPECT_TRUE(CellIs(t, 29, 20, U'B', 0x1E));
    EXPECT_TRUE(CellIs(t, 14, 20, U'S', 0x07));
    t.Send("\r");
    ASSERT_TRUE(t.WaitForRowText(22, "Which vowel do you want : ")) << t.Dump();
    EXPECT_EQ(t.FindInRow(22, "Which vowel"), 26);
    EXPECT_TRUE(CellIs(t, 26, 22, U'W', 0x0F));
    t.WaitForQuiet(150ms, 1s);
    const std::size_t typed = t.Mark();
    t.Send("O");
    EXPECT_TRUE(t.WaitForOutput(typed, "'s found")) << t.Dump();
    // The vowel costs 100 once, although O uncovers three tiles, so 1000 becomes 900. The sum is
    // unsigned, so the segment must be worth at least 50 or it would wrap around.
    ASSERT_TRUE(t.WaitForRowText(2, "Score : " + Number("%9u", 2u * value - 100u))) << t.Dump();
    EXPECT_TRUE(BoardShows(t, "NO"));
    EXPECT_TRUE(CellIs(t, 51, 18, U'O', 0x79));
  }

  {
    SCOPED_TRACE("a wrong solution");
    t.Send(kKeyRight);
    ASSERT_TRUE(t.WaitForRowText(22, "« Say it »")) << t.Dump();
    t.Send("\r");
    ASSERT_TRUE(t.WaitForRowText(22, "Enter your solution : ")) << t.Dump();
    EXPECT_EQ(t.FindInRow(22, "Enter your solution"), 30);
    EXPECT_TRUE(CellIs(t, 30, 22, U'E', 0x0F));
    EXPECT_TRUE(CellIs(t, 31, 22, U'n', 0x07));
    const std::size_t typed = t.Mark();
    t.Send("GOOD EVENING\r");
    EXPECT_TRUE(t.WaitForOutput(typed, "Sorry, that's wrong")) << t.Dump();
    ASSERT_TRUE(t.WaitForRowText(22, "« Say it »")) << t.Dump();
    EXPECT_TRUE(BoardShows(t, "NO"));
    // The third item starts in column 42, and its twelve letters are centred in 14 columns, which
    // gives 43. The highlight stays here after a wrong answer, so the next stage needs only Enter.
    EXPECT_EQ(t.FindInRow(20, "Solve puzzle"), 43);
    EXPECT_TRUE(CellIs(t, 43, 20, U'S', 0x1E));
  }

  // Solving the puzzle adds nothing, so the score after the vowel is the final one.
  const unsigned result = 2u * value - 100u;
  {
    SCOPED_TRACE("the right solution");
    t.Send("\r");
    ASSERT_TRUE(t.WaitForRowText(22, "Enter your solution : ")) << t.Dump();
    t.Send("GOOD MORNING\r");
    ASSERT_TRUE(t.WaitForRowText(23, "Play another game ? ")) << t.Dump();
    EXPECT_EQ(t.FindInRow(22, "Correct !"), 35);
    EXPECT_TRUE(CellIs(t, 35, 22, U'C', 0x0E));
    EXPECT_EQ(t.FindInRow(23, "Play another game"), 25);
    EXPECT_TRUE(CellIs(t, 25, 23, U'P', 0x0F));
    EXPECT_TRUE(CellIs(t, 26, 23, U'l', 0x07));
    // Each different letter is named once, which covers all eleven tiles.
    EXPECT_TRUE(BoardShows(t, "GODMRNI"));
    EXPECT_EQ(session.WheelPointer(), -1) << "the pointer stays after the solution";
    t.Send("N");
    ASSERT_TRUE(t.WaitForRowText(20, "« Play Gyrandor »")) << t.Dump();
  }

  {
    SCOPED_TRACE("back at the main menu");
    // The highlighted text can arrive before the rest of the menu is drawn, and the comparison
    // needs the finished screen.
    t.WaitForQuiet(100ms, 1s);
    const testing::ScreenFixture expected = MainMenuAtStart();
    EXPECT_EQ(session.Compare(expected), "") << t.DumpCells(1, 25);
  }

  {
    SCOPED_TRACE("high scores");
    t.Send(kKeyRight);
    ASSERT_TRUE(t.WaitForRowText(20, "View the high scores")) << t.Dump();
    t.Send("\r");
    ASSERT_TRUE(t.WaitForRowText(5, "Zoë Lovelace")) << t.Dump();
    ASSERT_TRUE(t.WaitForText(kPausePrompt)) << t.Dump();
    // The 40 columns are five for the place, 26 for the name and nine for the score. The name is
    // the same for both character sets, because the harness turns CP437 output into UTF-8.
    EXPECT_EQ(t.RowText(5, 10, 49), " 1.  Zoë Lovelace              " + Number("%9u", result));
    // Place 2 is on row 6 and place 10 on row 14, all still holding the default name with a score
    // of 0.
    for (int place = 2; place <= 10; ++place) {
      EXPECT_EQ(t.RowText(place + 4, 10, 49), Number("%2u.  ", static_cast<unsigned>(place)) +
                                                  "Gyrandor                          0")
          << t.Dump();
    }
    // The logo is gone from the work area while the list shows.
    EXPECT_EQ(t.FindInRow(14, "[  ]"), 0) << t.Dump();
    t.Send("\r");
    ASSERT_TRUE(t.WaitForRowText(14, "[  ]")) << t.Dump();
    ASSERT_TRUE(t.WaitForRowText(20, "« View the high scores »")) << t.Dump();
    EXPECT_EQ(session.MenuMarker(), 31) << t.Dump();
  }

  {
    SCOPED_TRACE("farewell");
    t.Send(kKeyRight);
    ASSERT_TRUE(t.WaitForRowText(20, "« Leave Gyrandor, go back to the BBS »")) << t.Dump();
    EXPECT_EQ(session.MenuMarker(), 50);
    t.Send("\r");
    const auto status = t.WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << "still running after the farewell\n" << t.Dump();
    // The code is 0 by default, even for a program killed by a signal, so exited has to be checked
    // as well.
    EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
    EXPECT_EQ(session.Compare(Fixture("door/fixtures/farewell.txt").Rows(1, 5)), "")
        << t.DumpCells(1, 5);
  }

  SCOPED_TRACE("files afterwards");
  const std::string scores = session.SystemDir().Read("GYR.STF");
  // Ten records of 30 bytes: the name in the first 26, then the score in four.
  ASSERT_EQ(scores.size(), 300u);
  // The length is given because the literal holds a NUL, at which the string would otherwise end.
  // The name is stored in CP437 whichever character set the caller used.
  EXPECT_EQ(scores.substr(0, 13), std::string("Zo\x89 Lovelace\0", 13));
  // Going through unsigned char keeps a byte such as 0x84 from being sign-extended and spoiling
  // the sum below.
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(scores[i]));
  };
  // The lowest byte comes first: 900 is stored as 84 03 00 00, and 0x84 + 0x03 * 256 gives 900
  // again.
  EXPECT_EQ(byte(26) | byte(27) << 8 | byte(28) << 16 | byte(29) << 24, result);
  // Record 3, for example, starts at byte 90 and its score at byte 116.
  for (std::size_t record = 1; record < 10; ++record) {
    EXPECT_EQ(scores.substr(record * 30, 9), std::string("Gyrandor\0", 9)) << "record " << record;
    EXPECT_EQ(scores.substr(record * 30 + 26, 4), std::string(4, '\0')) << "record " << record;
  }
  const std::string activity = session.SystemDir().Read("TOLVAN.ON");
  // The file may be longer, but its first 31 bytes must be zero once the door has ended.
  ASSERT_GE(activity.size(), 31u);
  EXPECT_EQ(activity.substr(0, 31), std::string(31, '\0'));
}

INSTANTIATE_TEST_SUITE_P(Charsets, VisitE2E, ::testing::Values(Charset::Cp437, Charset::Utf8),
                         [](const ::testing::TestParamInfo<Charset>& info) {
                           // GoogleTest needs a distinct name for each parameter, made only of
                           // letters, digits and underscores.
                           return std::string(CharsetName(info.param));
                         });

}  // namespace
}  // namespace gyr::e2e
