#include "term/MainScreen.h"

#include <array>
#include <string_view>

#include "host/Host.h"
#include "settings/NodeActivity.h"
#include "term/ColourPrint.h"

namespace gyr {
namespace {

// CP437 box and block characters.
constexpr char kVertical = '\xB3';    // │
constexpr char kHorizontal = '\xC4';  // ─
constexpr char kLowerHalf = '\xDC';   // ▄
constexpr char kUpperHalf = '\xDF';   // ▀
constexpr char kFullBlock = '\xDB';   // █

std::string Repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

std::string ShadingBelow() {  // rows 1 and 17
  return "@X0F" + Repeat(kLowerHalf, 78) + "@X07" + kLowerHalf;
}

std::string ShadingAbove() {  // rows 3 and 19
  return std::string("@X07") + kUpperHalf + "@X08" + Repeat(kUpperHalf, 78);
}

// Rows 4 and 16: the frame fades from dark grey at the ends to light magenta.
std::string FrameEdge(char leftOpen, char leftClose, char rightOpen, char rightClose) {
  return leftOpen + Repeat(kHorizontal, 4) + "@X05" + Repeat(kHorizontal, 7) + "@X0D" +
         Repeat(kHorizontal, 36) + "@X05" + Repeat(kHorizontal, 7) + "@X08" +
         Repeat(kHorizontal, 5) + leftClose + rightOpen + Repeat(kHorizontal, 3) + "@X05" +
         Repeat(kHorizontal, 2) + "@X0D" + Repeat(kHorizontal, 6) + "@X05" +
         Repeat(kHorizontal, 2) + "@X08" + Repeat(kHorizontal, 3) + rightClose;
}

// Rows 5 to 15: the left box's border and inside, then one wheel segment.
// start: the code that opens the row (empty keeps the colour of the row
// before); segment: from the marker's colour code to the right border.
std::string WheelRow(std::string_view start, std::string_view segment) {
  return std::string(start) + kVertical + Repeat(' ', 59) + kVertical + kVertical + " " +
         std::string(segment);
}

std::array<std::string, 19> MainScreenRows() {
  // "\xDE   \xDD" is the segment marker ▐   ▌.
  return {
      ShadingBelow(),
      TitleBarText(),
      ShadingAbove(),
      FrameEdge('\xDA', '\xBF', '\xDA', '\xBF'),
      WheelRow("", "@X0E\xDE   \xDD@X6F   400   @X07 @X08\xB3"),
      WheelRow("@X05", "@X0D\xDE   \xDD@X5F   @X501000  @X07 @X05\xB3"),
      WheelRow("@X0D", "@X0A\xDE   \xDD@X20   @X2F600   @X07 @X0D\xB3"),
      WheelRow("", "@X0B\xDE   \xDD@X3F   @X30200   @X07 @X0D\xB3"),
      WheelRow("", "@X09\xDE   \xDD@X10   @X1F2000  @X07 @X0D\xB3"),
      WheelRow("", "@X0C\xDE   \xDD@X40    @X4C!    @X07 @X0D\xB3"),
      WheelRow("", "@X0E\xDE   \xDD@X6F   700   @X07 @X0D\xB3"),
      // No code before this marker: it shows in 0x0D, where row 11 ends.
      WheelRow("", "\xDE   \xDD@X5F   @X50500   @X07 @X0D\xB3"),
      WheelRow("", "@X0A\xDE   \xDD@X20   @X2F100   @X07 @X0D\xB3"),
      WheelRow("@X05", "@X0B\xDE   \xDD@X3F   @X30900   @X07 @X05\xB3"),
      WheelRow("@X08", "@X09\xDE   \xDD@X10   @X1F300   @X07 @X08\xB3"),
      FrameEdge('\xC0', '\xD9', '\xC0', '\xD9'),
      ShadingBelow(),
      HelpBarText(),
      ShadingAbove(),
  };
}

// The logo, rows 6 to 14 from column 2: a dollar sign among small "$", a
// question mark and a money bag, with the menu's three selection boxes below.
std::array<std::string, 9> LogoRows() {
  return {
      Repeat(' ', 7) + "@X07$ @X03\xDB\xDD\xDB\xDD   @X07$" + Repeat(' ', 32) + "@X0A\xDC",
      Repeat(' ', 4) + "@X07$ @X0B\xDC" + Repeat(kFullBlock, 7) + "\xDC" + Repeat(' ', 12) +
          "@X09\xDC" + Repeat(kFullBlock, 5) + "\xDC" + Repeat(' ', 13) +
          "@X0A\xDC\xDB\xDB\xDB\xDC",
      Repeat(' ', 6) + "@X0B\xDB\xDB @X03\xDB\xDD\xDB\xDD @X07$" + Repeat(' ', 11) +
          "@X09\xDB\xDB\xDF   \xDF\xDB\xDB" + Repeat(' ', 8) +
          "@X02\xDC\xDB\xDB  @X0A\xDE\xDB\xDD  @X02\xDB\xDB\xDC",
      Repeat(' ', 5) + "@X07$@X0B\xDF" + Repeat(kFullBlock, 7) + "\xDC @X07$" + Repeat(' ', 14) +
          "@X09\xDC\xDB\xDB\xDF" + Repeat(' ', 8) + "@X02\xDB\xDB" + Repeat(' ', 9) + "\xDB\xDB",
      Repeat(' ', 9) + "@X03\xDB\xDD\xDB\xDD@X0B\xDB\xDB" + Repeat(' ', 14) +
          "@X09\xDC\xDB\xDB\xDF" + Repeat(' ', 10) + "@X02\xDB\xDB" + Repeat(' ', 9) + "\xDB\xDB",
      Repeat(' ', 6) + "@X0B\xDF" + Repeat(kFullBlock, 7) + "\xDF" + Repeat(' ', 14) +
          "@X09\xDB\xDB" + Repeat(' ', 12) + "@X02\xDF" + Repeat(kFullBlock, 11) + "\xDF",
      Repeat(' ', 4) + "@X07$  $ @X03\xDB\xDD\xDB\xDD  @X07$" + Repeat(' ', 13) + "@X09\xDC\xDC",
      Repeat(' ', 6) + "@X07$" + Repeat(' ', 7) + "$",
      Repeat(' ', 9) + "@X08[  ]" + Repeat(' ', 15) + "[  ]" + Repeat(' ', 15) + "[  ]",
  };
}

}  // namespace

const std::string& TitleBarText() {
  // Gyrandor centred on columns 2 to 78: 34 blanks before it, 35 after.
  static const std::string text = std::string("@X0F") + kFullBlock + "@X79" + Repeat(' ', 34) +
                                  "G@X71yrandor" + Repeat(' ', 35) + "@X08" + kFullBlock;
  return text;
}

const std::string& HelpBarText() {
  static const std::string text = std::string("@X0F") + kFullBlock + "@X70" + Repeat(' ', 15) +
                                  "@X78Cursor keys @X70or @X78keypad @X70: Move    "
                                  "@X78ENTER @X70: Select" +
                                  Repeat(' ', 16) + "@X08" + kFullBlock;
  return text;
}

void DrawMainScreen(Host& host) {
  host.PrintFormatted("\x07\x0C");
  for (const std::string& row : MainScreenRows()) ColourPrintLine(host, row);
}

void ClearWorkArea(Host& host) {
  host.SetColour(0x07);
  // 58 blanks: column 60, the last inside column, is left alone.
  for (int row = 5; row <= 15; ++row) {
    host.MoveCursor(2, row);
    host.PrintFormatted("%58s", "");
  }
}

void DrawLogo(Host& host) {
  const auto rows = LogoRows();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    host.MoveCursor(2, 6 + static_cast<int>(k));
    ColourPrint(host, rows[k]);
  }
  SetActivity(host, "Gyrandor : Main");
}

}  // namespace gyr
