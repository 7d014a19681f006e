#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestHost.h"
#include "term/ColourPrint.h"

namespace gyr {
namespace {

// Records the stream as the terminal gets it: bytes, and "{XX}" for each
// SetColour call at its place.
class StreamHost : public testing::TestHost {
 public:
  std::string stream;
  void PutChar(std::uint8_t c) override {
    stream += static_cast<char>(c);
    TestHost::PutChar(c);
  }
  void SetColour(std::uint8_t attribute) override {
    static constexpr char kHex[] = "0123456789ABCDEF";
    stream += std::string("{") + kHex[attribute >> 4] + kHex[attribute & 15] + "}";
    TestHost::SetColour(attribute);
  }
};

TEST(ColourPrint, TurnsCodesIntoColourChangesAtTheirPlace) {
  struct Case {
    const char* text;
    const char* stream;
    std::uint8_t colourAfter;
  };
  const Case cases[] = {
      {"@X0E\xAE @X0F", "{0E}\xAE {0F}", 0x0F},    // the colour stays for what follows
      {"@X20   @X2F600", "{20}   {2F}600", 0x2F},  // each code governs its stretch
      {"@X4C@X79x", "{4C}{79}x", 0x79},            // back to back: two changes
      {"", "", 0x33},                              // nothing sent, colour kept
      {"plain \xDB\xFE", "plain \xDB\xFE", 0x33},  // CP437 bytes go out as single bytes
      {"@X0A@X1F@X70", "{0A}{1F}{70}", 0x70},
      {"@XF9!", "{F9}!", 0xF9},  // blink bit in the high nibble
  };
  for (const Case& c : cases) {
    StreamHost host;
    host.SetColour(0x33);
    host.stream.clear();
    ColourPrint(host, c.text);
    EXPECT_EQ(host.stream, c.stream) << c.text;
    EXPECT_EQ(host.Screen().Attribute(), c.colourAfter) << c.text;
  }
}

TEST(ColourPrint, WritesCellsInTheColourOfTheirStretch) {
  testing::TestHost host;
  host.MoveCursor(69, 7);
  ColourPrint(host, "@X20   @X2F600");
  const auto& screen = host.Screen();
  for (int column = 69; column <= 71; ++column) {
    EXPECT_EQ(screen.At(column, 7), (testing::Cell{' ', 0x20})) << column;
  }
  EXPECT_EQ(screen.At(72, 7), (testing::Cell{'6', 0x2F}));
  EXPECT_EQ(screen.At(74, 7), (testing::Cell{'0', 0x2F}));
  EXPECT_EQ(screen.Column(), 75);  // no line end
  EXPECT_EQ(host.Output(), "   600");
}

TEST(ColourPrintLine, EndsTheLineAfterTheText) {
  testing::TestHost host;
  host.MoveCursor(10, 3);
  ColourPrintLine(host, "");
  EXPECT_EQ(host.Output(), "\r\n");  // an empty text only ends the line
  EXPECT_EQ(host.Screen().Column(), 1);
  EXPECT_EQ(host.Screen().Row(), 4);

  ColourPrintLine(host, "@X0Eab");
  EXPECT_EQ(host.Screen().At(1, 4), (testing::Cell{'a', 0x0E}));
  EXPECT_EQ(host.Screen().Row(), 5);
  EXPECT_EQ(host.Screen().Attribute(), 0x0E);
}

}  // namespace
}  // namespace gyr
