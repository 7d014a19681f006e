#include <gtest/gtest.h>

#include <stdexcept>

#include "support/ScreenFixture.h"

namespace gyr::testing {
namespace {

TEST(ScreenFixture, ReadsBlocksAndPadsShortGlyphLines) {
  const auto fixture = ScreenFixture::Parse("# comment\n\nrow 3 from 10\ng ▐■\nb 0640\nf E7F7\n");
  const auto cells = fixture.Cells();
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].column, 10);
  EXPECT_EQ(cells[0].row, 3);
  EXPECT_EQ(cells[0].cell, (Cell{0xDE, 0x0E}));
  EXPECT_EQ(cells[1].cell, (Cell{0xFE, 0x67}));
  EXPECT_EQ(cells[2].cell, (Cell{' ', 0x4F}));  // glyphs left out at the end are blanks
  EXPECT_EQ(cells[3].cell, (Cell{' ', 0x07}));
}

TEST(ScreenFixture, RejectsMalformedBlocks) {
  for (const char* text : {
           "rows 3\ng a\nb 0\nf 7\n",            // not a block header
           "row 3 from 1\ng a\nb 0\n",           // cut short
           "row 3 from 1\ng abc\nb 00\nf 77\n",  // more glyphs than colours
           "row 3 from 1\ng a\nb 00\nf 7\n",     // b and f differ
           "row 3 from 1\ng a\nb 0\nf G\n",      // not hex
           "row 26 from 1\ng a\nb 0\nf 7\n",     // off the screen
           "row 1 from 80\ng ab\nb 00\nf 77\n",  // past column 80
           "row 1 from 1\ng €\nb 0\nf 7\n",      // not in CP437
           "row 1 from 1\nx a\nb 0\nf 7\n",      // wrong tag
       }) {
    EXPECT_THROW(ScreenFixture::Parse(text), std::runtime_error) << text;
  }
}

TEST(ScreenFixture, VisibleMatchIgnoresTheForegroundOfBlanksOnly) {
  VirtualScreen screen;
  screen.SetAttribute(0x0D);
  screen.Put(' ');
  screen.Put('x');
  const auto fixture = ScreenFixture::Parse("row 1 from 1\ng  x\nb 00\nf 87\n");
  EXPECT_EQ(CompareScreen(screen, fixture, CellMatch::Visible).find("column 1,"),
            std::string::npos);
  EXPECT_NE(CompareScreen(screen, fixture, CellMatch::Visible).find("column 2, row 1"),
            std::string::npos);
  EXPECT_NE(CompareScreen(screen, fixture, CellMatch::Exact).find("column 1, row 1"),
            std::string::npos);
}

}  // namespace
}  // namespace gyr::testing
