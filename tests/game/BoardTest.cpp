/*
 * Checks how a puzzle is laid out as tiles and how a guessed letter is uncovered on it, by reading
 * characters and colours back from the host's screen. DrawBoard returns the number of consonant
 * cells, which a test stores in the game itself; RevealLetter then works on the same text and
 * updates the score and that count. Its message on row 23 is blanked after a pause of 1500, so
 * tests read it from the screen kept at that pause, and the tiles from the final screen.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "game/Board.h"
#include "game/GameFixture.h"

namespace gyr {
namespace {

using testing::GameFixture;

// Positions are given row first to Row, Colours and Utf8, but column first to At; swapping them
// still compiles.
class BoardTest : public GameFixture {
 protected:
  // The attributes of columns first to last of a row, as hex pairs.
  std::string Colours(int row, int first, int last) const {
    std::string out;
    // Two hex digits, the space and the terminating null fill the four bytes exactly.
    char hex[4];
    for (int c = first; c <= last; ++c) {
      std::snprintf(hex, sizeof hex, "%02X ", host.Screen().At(c, row).attribute);
      out += hex;
    }
    return out;
  }
};

TEST_F(BoardTest, DrawsTilesPunctuationAndBlanksFourColumnsApart) {
  // Cell n, counted from 0, starts at column 4 + 4n: the apostrophe is cell 2, so it owns columns
  // 12 to 15 and shows at 13.
  visit.game.consonantsLeft = DrawBoard(visit.host, "IT'S A-OK,+YOU.", false);
  //        col 4   8   12  16  20  24  28  32  36  40
  EXPECT_EQ(Row(5, 4, 43), "▌ ▐ ▌ ▐  '  ▌ ▐     ▌ ▐  -  ▌ ▐ ▌ ▐  ,  ");
  EXPECT_EQ(Colours(5, 4, 7), "7F 70 78 07 ");
  EXPECT_EQ(Colours(5, 12, 14), "07 07 07 ");
  EXPECT_EQ(Row(6), std::string(80, ' '));
  EXPECT_EQ(Row(7, 4, 19), "▌ ▐ ▌ ▐ ▌ ▐  .  ");
  EXPECT_EQ(visit.game.consonantsLeft, 4);  // T, S, K and Y

  visit.game.consonantsLeft = DrawBoard(visit.host, "IT'S A-OK,+YOU.", true);
  EXPECT_EQ(Row(5, 4, 43), "▌I▐ ▌T▐  '  ▌S▐     ▌A▐  -  ▌O▐ ▌K▐  ,  ");
  EXPECT_EQ(Row(7, 4, 19), "▌Y▐ ▌O▐ ▌U▐  .  ");
  EXPECT_EQ(visit.game.consonantsLeft, 4) << "counted afresh in both modes";
}

TEST_F(BoardTest, BoardLinesStartTwoRowsDownAtEachPlus) {
  // The first plus moves from row 5 to row 7, and the two in a row move on to row 11, leaving row
  // 9 empty. Fourteen cells put the last one at column 4 + 13 * 4 = 56.
  visit.game.consonantsLeft = DrawBoard(visit.host, "+AB++" + std::string(14, 'Z'), false);
  EXPECT_EQ(Row(5), std::string(80, ' '));
  EXPECT_EQ(Row(7, 1, 12), "   ▌ ▐ ▌ ▐  ");
  EXPECT_EQ(Row(9), std::string(80, ' '));
  EXPECT_EQ(Row(11, 1, 3), "   ");
  EXPECT_EQ(Row(11, 56, 59), "▌ ▐ ");  // the fourteenth cell ends at column 58
  EXPECT_EQ(host.Screen().At(4, 11).glyph, 0xDD);
}

TEST_F(BoardTest, CountsEveryLetterCellThatIsNotAnUpperCaseVowel) {
  struct Case {
    const char* text;
    int consonants;
  };
  // Lower-case vowels, digits and the question mark count too: "R2-D2?" gives 5 because only the
  // dash is left out, and "a e" gives 2.
  for (const Case& c : {Case{"", 0}, Case{"AEIOU", 0}, Case{"Y", 1}, Case{"a e", 2},
                        Case{"R2-D2?", 5}, Case{"GOOD +MORNING", 7}, Case{"'.,-+ ", 0}}) {
    visit.game.consonantsLeft = DrawBoard(visit.host, c.text, false);
    EXPECT_EQ(visit.game.consonantsLeft, c.consonants) << c.text;
  }
}

TEST_F(BoardTest, RevealedControlByteShowsAsPlaceholder) {
  // The literal is split because a hex escape takes every hex digit after it: unsplit, the B would
  // become part of the escape.
  DrawBoard(host,
            "A\x1B"
            "B",
            true);
  EXPECT_EQ(host.Output().find('\x1B'), std::string::npos);
  EXPECT_EQ(Row(5, 4, 15), "▌A▐ ▌·▐ ▌B▐ ");
}

TEST_F(BoardTest, RevealLetterScoresEachConsonantCellAtTheWheelValue) {
  const std::string text = "SASS+IS";
  visit.game.consonantsLeft = DrawBoard(visit.host, text, false);
  visit.game.wheelPos = 4;  // the 2000 segment
  visit.game.score = 50;
  visit.game.consonantsLeft = 4;
  RevealLetter(visit.host, visit.game, text, 'S', visit.settings.beepFound);

  // Three S's on the first line and one on the second pay 2000 each, so 50 becomes 8050.
  EXPECT_EQ(visit.game.score, 50u + 4 * 2000);
  EXPECT_EQ(visit.game.consonantsLeft, 0);
  EXPECT_EQ(Row(5, 4, 19), "▌S▐ ▌ ▐ ▌S▐ ▌S▐ ");
  EXPECT_EQ(Row(7, 4, 11), "▌ ▐ ▌S▐ ");
  EXPECT_EQ(host.Screen().At(5, 5).attribute, 0x70);

  const auto& shown = host.ScreenAtPause(1500);
  EXPECT_EQ(shown.Utf8(23, 34, 45), "4 S's found ");
  EXPECT_EQ(shown.At(34, 23).attribute, 0x0E);
  EXPECT_EQ(shown.At(36, 23).attribute, 0x0F);
  EXPECT_EQ(host.Pauses(), std::vector<std::uint32_t>{1500});
  EXPECT_EQ(Row(23), std::string(80, ' ')) << "message blanked after its pause";
}

TEST_F(BoardTest, RevealLetterMessages) {
  struct Case {
    const char* text;
    char letter;
    const char* message;  // columns 34 to 47 during the pause
    std::uint32_t score;
    int consonantsLeft;
  };
  // A vowel is uncovered without changing score or count, and the match is case-sensitive, so B
  // finds nothing in "bob".
  for (const Case& c :
       {Case{"BOB", 'O', "1 O found     ", 100, 2},
        Case{"BOB", 'B', "2 B's found   ", 100 + 2 * 600, 0},
        Case{"BOB", 'Z', "Sorry, no Z   ", 100, 2}, Case{"bob", 'B', "Sorry, no B   ", 100, 2}}) {
    SCOPED_TRACE(c.letter);
    testing::ScratchVisit scratch(dir);
    auto& fresh = scratch.host;
    testing::GameVisit& v = scratch.visit;
    v.game.wheelPos = 2;  // 600
    v.game.score = 100;
    v.game.consonantsLeft = 2;
    RevealLetter(v.host, v.game, c.text, c.letter, v.settings.beepFound);
    EXPECT_EQ(fresh.ScreenAtPause(1500).Utf8(23, 34, 47), c.message);
    EXPECT_EQ(v.game.score, c.score);
    EXPECT_EQ(v.game.consonantsLeft, c.consonantsLeft);
  }
}

TEST_F(BoardTest, SorryMessageColours) {
  RevealLetter(visit.host, visit.game, "CAT", 'Q', visit.settings.beepFound);
  const auto& shown = host.ScreenAtPause(1500);
  EXPECT_EQ(shown.At(34, 23).attribute, 0x0F);  // S
  EXPECT_EQ(shown.At(35, 23).attribute, 0x07);
  // "Sorry, no " takes ten columns from 34, which puts the letter at 44.
  EXPECT_EQ(shown.At(44, 23).attribute, 0x0E);  // the letter
  EXPECT_EQ(shown.At(44, 23).glyph, 'Q');
}

TEST_F(BoardTest, BellAfterEachUncoveredCellWhenBeepFoundIsOn) {
  visit.settings.beepFound = true;
  RevealLetter(visit.host, visit.game, "LOLL+L", 'L', visit.settings.beepFound);
  EXPECT_EQ(host.CountEvents("bell"), 4);
  EXPECT_NE(host.Output().find("L\aL\aL\aL\a"), std::string::npos);

  visit.settings.beepFound = false;
  RevealLetter(visit.host, visit.game, "LOLL+L", 'L', visit.settings.beepFound);
  // The host's bell count runs on across both calls, so a total still at 4 means the second call
  // rang none.
  EXPECT_EQ(host.CountEvents("bell"), 4);
}

}  // namespace
}  // namespace gyr
