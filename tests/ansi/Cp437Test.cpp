/*
 * Tests the CP437 conversion in both directions, first with a table of chosen pairs, then by
 * sending all 256 byte values to Unicode and back.
 */
#include <gtest/gtest.h>

#include "ansi/Cp437.h"

namespace gyr {
namespace {

TEST(Cp437, MapsBoxAndBlockCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t unicode;
  };
  for (const Case c :
       {Case{0xB3, U'│'}, Case{0xC4, U'─'}, Case{0xDA, U'┌'}, Case{0xDC, U'▄'}, Case{0xDB, U'█'},
        Case{0xDD, U'▌'}, Case{0xDE, U'▐'}, Case{0xFE, U'■'}, Case{0xAE, U'«'}, Case{0xAF, U'»'},
        Case{0xFA, U'·'}, Case{'A', U'A'}, Case{0x80, U'Ç'}, Case{0xE1, U'ß'},
        Case{0xFF, U'\u00A0'}, Case{0x1B, U'\x1B'}, Case{0x7F, U'\x7F'}}) {
    // The cast to int makes a failure print the byte as a number.
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(UnicodeToCp437(c.unicode), c.byte);
  }
  EXPECT_FALSE(UnicodeToCp437(U'€').has_value());
  EXPECT_FALSE(UnicodeToCp437(U'¤').has_value());  // between ¢ £ and ¥, which CP437 has
}

TEST(Cp437, EveryByteComesBackFromItsCharacter) {
  // An int counter, because an eight-bit one would wrap from 255 to 0 and never end the loop.
  for (int byte = 0; byte < 256; ++byte) {
    const auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    ASSERT_TRUE(back.has_value()) << byte;
    EXPECT_EQ(*back, byte);
  }
}

}  // namespace
}  // namespace gyr
