#include <gtest/gtest.h>

#include "ansi/Cp437.h"

namespace gyr {
namespace {

TEST(Cp437, MapsBoxAndBlockCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t unicode;
  };
  for (const Case c : {Case{0xB3, U'│'}, Case{0xC4, U'─'}, Case{0xDA, U'┌'}, Case{0xDC, U'▄'},
                       Case{0xDB, U'█'}, Case{0xDD, U'▌'}, Case{0xDE, U'▐'}, Case{0xFE, U'■'},
                       Case{0xAE, U'«'}, Case{0xAF, U'»'}, Case{0xFA, U'·'}, Case{'A', U'A'}}) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(UnicodeToCp437(c.unicode), c.byte);
  }
  EXPECT_FALSE(UnicodeToCp437(U'€').has_value());
}

}  // namespace
}  // namespace gyr
