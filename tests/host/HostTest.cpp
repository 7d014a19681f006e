#include <gtest/gtest.h>

#include "host/Cp437.h"
#include "host/IniFile.h"
#include "host/Lcg.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace gyr {
namespace {

TEST(Lcg, FollowsTheClassicFifteenBitSequence) {
  Lcg lcg(1);
  // state 1 -> 22695478 -> ...; results are the high 15 bits of each state.
  std::uint32_t state = 1;
  for (int i = 0; i < 5; ++i) {
    state = state * 22695477u + 1u;
    EXPECT_EQ(lcg.Next(), static_cast<int>((state >> 16) & 0x7FFF));
  }
  Lcg zero(0);
  EXPECT_EQ(zero.Next(), 0);  // state 1: high bits all zero
  EXPECT_EQ(zero.Next(), (22695478u >> 16) & 0x7FFF);
}

TEST(Cp437, MapsBoxAndBlockCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t unicode;
  };
  for (const Case c : {Case{0xB3, U'│'}, Case{0xC4, U'─'}, Case{0xDA, U'┌'}, Case{0xDC, U'▄'},
                       Case{0xDB, U'█'}, Case{0xDD, U'▌'}, Case{0xDE, U'▐'}, Case{0xFE, U'■'},
                       Case{0xAE, U'«'}, Case{0xAF, U'»'}, Case{0xFA, U'·'}, Case{'A', U'A'},
                       Case{0x80, U'Ç'}, Case{0xE1, U'ß'}, Case{0xFF, U'\u00A0'},
                       Case{0x1B, U'\x1B'}, Case{0x7F, U'\x7F'}}) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(UnicodeToCp437(c.unicode), c.byte);
  }
  EXPECT_FALSE(UnicodeToCp437(U'€').has_value());
  EXPECT_FALSE(UnicodeToCp437(U'¤').has_value());  // between ¢ £ and ¥, which CP437 has
}

TEST(Cp437, EveryByteComesBackFromItsCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    ASSERT_TRUE(back.has_value()) << byte;
    EXPECT_EQ(*back, byte);
  }
}

TEST(IniFile, ReadsKeysAndTellsOnFromOff) {
  testing::TempDir dir;
  dir.Write("GYR.INI",
            "; comment\r\n# another\r\n[Gyrandor]\r\n  costvowel =  300 \r\n"
            "BeepFound = No\r\nShowLetterList=Yes\r\nEmpty =\r\nLong = 0123456789\r\n");
  struct Case {
    const char* key;
    std::size_t size;
    int result;
    const char* value;
  };
  for (const Case c : {Case{"CostVowel", 10, 1, "300"}, Case{"BeepFound", 5, 0, "No"},
                       Case{"SHOWLETTERLIST", 5, 1, "Yes"}, Case{"Empty", 5, 0, ""},
                       Case{"Long", 5, 1, "0123"}, Case{"Missing", 5, 0, "unchanged"}}) {
    std::string value = "unchanged";
    EXPECT_EQ(ReadIniValue(dir.File("GYR.INI"), c.key, value, c.size), c.result) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
  std::string value = "kept";
  EXPECT_EQ(ReadIniValue(dir.File("NONE.INI"), "CostVowel", value, 10), 0);
  EXPECT_EQ(value, "kept");
}

TEST(TestHost, PrintFormattedInterpretsLineEndsClearAndColourBytes) {
  testing::TestHost host;
  host.PrintFormatted("\x07\x0C");
  host.SetColour(0x1E);
  host.PrintFormatted("ab\ncd\x04%d", 7);
  EXPECT_EQ(host.Screen().Text(1, 1, 2), "ab");
  EXPECT_EQ(host.Screen().At(1, 1).attribute, 0x1E);
  EXPECT_EQ(host.Screen().Text(2, 1, 3), "cd7");
  EXPECT_NE(host.Screen().At(3, 2).attribute, 0x1E);
  EXPECT_EQ(host.CountEvents("clear"), 1);
}

}  // namespace
}  // namespace gyr
