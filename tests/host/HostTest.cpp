/*
 * Checks the number sequence of the random generator, on which the seeded game tests base their
 * predictions, and how the test host turns formatted output into screen cells, colours and events.
 */
#include <gtest/gtest.h>

#include "host/Lcg.h"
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

TEST(TestHost, PrintFormattedInterpretsLineEndsClearAndColourBytes) {
  testing::TestHost host;
  host.PrintFormatted("\x07\x0C");
  host.SetColour(0x1E);
  // The 0x04 byte changes the colour and takes no cell, so the 7 follows cd directly.
  host.PrintFormatted("ab\ncd\x04%d", 7);
  EXPECT_EQ(host.Screen().Text(1, 1, 2), "ab");
  EXPECT_EQ(host.Screen().At(1, 1).attribute, 0x1E);
  EXPECT_EQ(host.Screen().Text(2, 1, 3), "cd7");
  EXPECT_NE(host.Screen().At(3, 2).attribute, 0x1E);
  EXPECT_EQ(host.CountEvents("clear"), 1);
}

}  // namespace
}  // namespace gyr
