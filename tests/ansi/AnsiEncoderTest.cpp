#include <gtest/gtest.h>

#include <random>

#include "ansi/AnsiEncoder.h"
#include "support/AnsiTerminal.h"
#include "support/TestHost.h"

namespace gyr {
namespace {

using testing::AnsiTerminal;
using testing::VirtualScreen;

// Drives the encoder and the screen the door means side by side, and runs
// the encoder's bytes through a terminal model.
class EncoderRig {
 public:
  explicit EncoderRig(bool utf8 = false, bool wrapsAtOnce = false)
      : encoder(utf8), terminal(utf8, wrapsAtOnce), wrapsAtOnce_(wrapsAtOnce) {}

  void Put(std::uint8_t byte) {
    const bool glyph = byte >= 0x20 && byte != 0x7F;
    // Writing column 80 of row 25 scrolls a terminal that wraps at once, and
    // no byte stream can stop it; the door never writes there.
    if (glyph && wrapsAtOnce_ && expected.Column() == VirtualScreen::kColumns &&
        expected.Row() == VirtualScreen::kRows && !wrapPending_) {
      return;
    }
    wrapPending_ = glyph && expected.Column() == VirtualScreen::kColumns && !wrapPending_;
    encoder.Put(byte);
    if (byte == '\n') {
      expected.NewLine();
    } else if (byte == 0x0C) {
      expected.Clear();
    } else {
      expected.Put(byte);
    }
  }
  void Text(std::string_view text) {
    for (unsigned char c : text) Put(c);
  }
  void Colour(std::uint8_t attribute) {
    encoder.SetColour(attribute);
    expected.SetAttribute(attribute);
  }
  void Move(int column, int row) {
    wrapPending_ = false;
    encoder.MoveCursor(column, row);
    expected.Move(column, row);
  }
  void ClearToEol() {
    wrapPending_ = false;
    encoder.ClearToEol();
    expected.ClearToEol();
  }
  // Sends what is pending and returns it.
  std::string Flush() {
    std::string bytes = encoder.Take();
    terminal.Feed(bytes);
    sent += bytes;
    return bytes;
  }
  // Flushes, then checks screen and cursor.
  void Check(const std::string& where) {
    Flush();
    const std::string differences = testing::CompareScreens(expected, terminal);
    ASSERT_EQ(differences, "") << where << "\n" << expected.Dump();
    // A terminal that wraps at once shows the cursor of column 80 on the next row.
    if (wrapsAtOnce_ && expected.Column() == VirtualScreen::kColumns) return;
    ASSERT_EQ(terminal.Column(), expected.Column()) << where;
    ASSERT_EQ(terminal.Row(), expected.Row()) << where;
  }

  AnsiEncoder encoder;
  VirtualScreen expected;
  AnsiTerminal terminal;
  std::string sent;

 private:
  bool wrapsAtOnce_;
  bool wrapPending_ = false;  // the door's cursor waits at column 80 for the next glyph
};

// Random screens of door-like output: every step the terminal must show what
// the door meant, whatever shortcuts the encoder took, on terminals that keep
// a wrap at column 80 pending and on those that wrap at once.
TEST(AnsiEncoder, RandomOutputDrawsTheIntendedScreen) {
  const std::uint8_t colours[] = {0x07, 0x0F, 0x0E, 0x1F, 0x4C, 0x79, 0x08, 0x8E, 0x20, 0x2F, 0xF0};
  const std::uint8_t glyphs[] = {' ', ' ', ' ', 'A', 'b', '-', 0xDB, 0xB3, 0xFE, 0xC4};
  struct Terminal {
    bool utf8;
    bool wrapsAtOnce;
  };
  for (const Terminal t : {Terminal{false, false}, Terminal{true, false}, Terminal{false, true}}) {
    const bool utf8 = t.utf8;
    std::mt19937 random(utf8 ? 7 : t.wrapsAtOnce ? 5 : 3);
    for (int round = 0; round < 150; ++round) {
      EncoderRig rig(utf8, t.wrapsAtOnce);
      rig.Colour(0x07);
      rig.Put(0x0C);
      for (int step = 0; step < 300; ++step) {
        const int what = static_cast<int>(random() % 100);
        if (what < 45) {
          rig.Put(glyphs[random() % std::size(glyphs)]);
        } else if (what < 60) {
          rig.Colour(colours[random() % std::size(colours)]);
        } else if (what < 75) {
          const int column = random() % 4 == 0 ? 78 + static_cast<int>(random() % 3)
                                               : 1 + static_cast<int>(random() % 80);
          rig.Move(column, 1 + static_cast<int>(random() % 25));
        } else if (what < 80) {
          rig.Put("\r\n\b\t"[random() % 4]);
        } else if (what < 84) {
          rig.ClearToEol();
        } else if (what < 85) {
          rig.Put(0x0C);
        } else if (what < 88) {
          rig.Text("Spin the wheel");
        } else {
          rig.Check("round " + std::to_string(round) + " step " + std::to_string(step));
          if (::testing::Test::HasFatalFailure()) return;
        }
      }
      rig.Check("end of round " + std::to_string(round));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(AnsiEncoder, WritesAtTheLastColumnAndScrollsAtTheBottom) {
  EncoderRig rig;
  rig.Put(0x0C);
  rig.Move(79, 3);
  rig.Text("XYZ");  // column 80, then a wrap to row 4
  rig.Check("wrap");
  rig.Move(1, 25);
  rig.Text("bottom line");
  rig.Colour(0x1F);
  rig.Put('\n');
  rig.Text("new");
  rig.Check("scroll");
  rig.Move(80, 25);
  rig.Text("!?");
  rig.Check("wrap at the bottom");
  EXPECT_EQ(rig.terminal.At(80, 1).glyph, 'Y');  // two scrolls later
  EXPECT_EQ(rig.terminal.At(1, 2).glyph, 'Z');
}

// Column 80 of row 25 followed by the next line: terminals that keep the wrap
// pending and terminals that wrap at once must end with the same screen.
TEST(AnsiEncoder, WrapAtTheBottomScrollsOnceOnEveryTerminal) {
  struct Case {
    const char* name;
    std::uint8_t nextColour;
    const char* next;  // what follows the glyph at (80, 25)
  };
  const Case cases[] = {
      {"glyph", 0x1F, "n"},
      {"glyph, same colour", 0x4E, "n"},
      {"blank", 0x07, " "},
      {"new line", 0x1F, "\n"},
      {"new line, then text", 0x2F, "\nab"},
      {"new line, same colour", 0x4E, "\nab"},
  };
  for (const Case& c : cases) {
    for (const bool wrapsAtOnce : {false, true}) {
      EncoderRig rig(false, wrapsAtOnce);
      rig.Colour(0x07);
      rig.Put(0x0C);
      rig.Move(1, 24);
      rig.Text("row 24");
      rig.Move(79, 25);
      rig.Colour(0x4E);
      rig.encoder.Put('y');  // (79, 25) and (80, 25): the rig skips a lone write at (80, 25)
      rig.encoder.Put('z');
      rig.expected.SetAttribute(0x4E);
      rig.expected.Put('y');
      rig.expected.Put('z');
      rig.Flush();
      rig.Colour(c.nextColour);
      for (const unsigned char b : std::string_view(c.next)) {
        rig.encoder.Put(b);
        if (b == '\n') {
          rig.expected.NewLine();
        } else {
          rig.expected.Put(b);
        }
      }
      rig.Move(10, 25);
      rig.Text("x");
      rig.Check(std::string(c.name) + (wrapsAtOnce ? ", wraps at once" : ", wrap pending"));
      EXPECT_EQ(rig.terminal.At(1, 23).glyph, 'r') << c.name << " " << wrapsAtOnce;
    }
  }
}

TEST(AnsiEncoder, SendsOnlyTheColourPartsThatChange) {
  struct Case {
    std::uint8_t from;
    std::uint8_t to;
    const char* glyph;
    const char* bytes;
  };
  const Case cases[] = {
      {0x07, 0x07, "A", "A"},
      {0x07, 0x0F, "A", "\x1b[1mA"},
      {0x07, 0x0E, "A", "\x1b[1;33mA"},
      {0x0F, 0x07, "A", "\x1b[0mA"},  // bright off: the reset is shortest
      {0x0F, 0x0E, "A", "\x1b[33mA"},
      {0x1F, 0x0F, "A", "\x1b[40mA"},
      {0x07, 0x4C, "A", "\x1b[1;31;41mA"},
      {0x4C, 0x0C, "A", "\x1b[40mA"},
      {0x8E, 0x0E, "A", "\x1b[0;1;33mA"},  // blink off
      {0x07, 0x0E, " ", " "},              // a blank needs only its background
      {0x0F, 0x07, " ", " "},
      {0x07, 0x17, " ", "\x1b[44m "},
      {0x1F, 0x0F, " ", "\x1b[0m "},  // "0" is shorter than "40"
  };
  for (const Case& c : cases) {
    EncoderRig rig;
    rig.Colour(c.from);
    rig.Put(0x0C);
    rig.Text("x");
    rig.Move(5, 5);
    rig.Flush();
    rig.Colour(c.to);
    rig.Text(c.glyph);
    EXPECT_EQ(rig.Flush(), c.bytes) << std::hex << int(c.from) << " -> " << int(c.to);
    rig.Check("colour case");
  }
}

TEST(AnsiEncoder, SendsNothingRedundant) {
  EncoderRig rig;
  rig.Colour(0x07);
  rig.Put(0x0C);
  EXPECT_EQ(rig.Flush(), "\x1b[0m\x1b[2J\x1b[H");
  rig.Move(1, 1);
  EXPECT_EQ(rig.Flush(), "");  // already there
  rig.Colour(0x0F);
  rig.Put('A');
  rig.Colour(0x0F);
  rig.Put('B');
  EXPECT_EQ(rig.Flush(), "\x1b[1mAB");  // one colour change for both
  rig.Move(10, 5);
  EXPECT_EQ(rig.Flush(), "\x1b[5;10H");
  rig.Text("ab");
  rig.Move(1, 6);
  rig.Text("c");
  EXPECT_EQ(rig.Flush(), "ab\r\nc");  // the next line is reached by CR LF
  rig.Move(5, 6);
  EXPECT_EQ(rig.Flush(), "   ");  // three known blanks are shorter than ESC [ 3 C
  rig.Move(2, 6);
  EXPECT_EQ(rig.Flush(), "\rc");  // shorter than three backspaces
  // Writing what the screen already shows costs nothing but the way past it.
  rig.Move(10, 5);
  rig.Colour(0x0F);
  rig.Text("ab");
  EXPECT_EQ(rig.Flush(), "\x1b[5;12H");
  // Blanks on a cleared screen, and clearing a blank row, cost nothing.
  rig.Move(30, 10);
  rig.Text("     ");
  rig.ClearToEol();
  rig.Move(30, 10);
  EXPECT_EQ(rig.Flush(), "\x1b[10;30H");
  rig.Check("frugal");
}

TEST(AnsiEncoder, TranslatesGlyphsToUtf8WhenAsked) {
  struct Case {
    bool utf8;
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {true, "\xDB\xB3\xFE", "\xE2\x96\x88\xE2\x94\x82\xE2\x96\xA0"},
      {true,
       "\x81"
       "A",
       "\xC3\xBC"
       "A"},
      {false, "\xDB\xB3\xFE", "\xDB\xB3\xFE"},
  };
  for (const Case& c : cases) {
    EncoderRig rig(c.utf8);
    rig.Put(0x0C);
    rig.Flush();
    rig.Text(c.text);
    EXPECT_EQ(rig.Flush(), c.bytes);
    rig.Check("charset");
  }
}

TEST(AnsiEncoder, TrustsNothingAfterAnArtFile) {
  EncoderRig rig;
  rig.Put(0x0C);
  rig.Move(1, 1);
  rig.Text("A");
  rig.Flush();
  rig.encoder.PutRaw("\x1b[1;1H\x1b[1;31mB\nC");
  EXPECT_EQ(rig.Flush(), "\x1b[1;1H\x1b[1;31mB\r\nC");
  // The terminal shows B in red at (1,1) now; writing A there again must send it.
  rig.Move(1, 1);
  rig.Colour(0x07);
  rig.Text("A");
  EXPECT_EQ(rig.Flush(), "\x1b[H\x1b[0mA");
}

// A notice drawn over an art file, with the cursor put back where the art
// left it: what the door writes next, blind, may scroll or overwrite the
// notice's row, so that row is not trusted either.
TEST(AnsiEncoder, TrustsNoRowAfterWritingBlind) {
  struct Case {
    const char* name;
    std::string_view blind;
  };
  const Case cases[] = {{"new line", "\n"}, {"glyphs", "QQ"}};
  for (const Case& c : cases) {
    EncoderRig rig;
    rig.Put(0x0C);
    rig.encoder.PutRaw(c.blind == "\n" ? "\x1b[25;1HZ" : "\x1b[24;1H");
    rig.encoder.SaveCursor();
    rig.encoder.MoveCursor(1, 24);
    rig.encoder.Put('P');
    rig.encoder.RestoreCursor();
    for (const char b : c.blind) rig.encoder.Put(static_cast<std::uint8_t>(b));
    rig.Flush();
    rig.encoder.MoveCursor(1, 24);
    rig.encoder.Put('P');
    rig.Flush();
    EXPECT_EQ(rig.terminal.At(1, 24).glyph, 'P') << c.name;
    EXPECT_EQ(rig.terminal.Errors(), std::vector<std::string>{}) << c.name;
  }
}

TEST(AnsiEncoder, DropsControlBytesThatWouldConfuseTheTerminal) {
  EncoderRig rig;
  rig.Put(0x0C);
  rig.Flush();
  rig.encoder.Put(0x1B);
  rig.encoder.Put('[');
  rig.encoder.Put(0x01);
  rig.encoder.Put(0x07);
  EXPECT_EQ(rig.Flush(), "[\a");
}

}  // namespace
}  // namespace gyr
