// The log's guard against one address: a virtual clock, so that the seconds
// are exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/LogThrottle.h"

namespace gyr {
namespace {

TEST(LogThrottle, AnAddressHasFiveLinesASecondAndHearsHowManyWereLeftOut) {
  LogThrottle throttle;
  const std::int64_t start = 0;
  std::vector<std::string> notes;
  int allowed = 0;
  for (int i = 0; i < 12; ++i) {
    allowed += throttle.Allow("192.0.2.1", start + (i * 10), notes) ? 1 : 0;
  }
  EXPECT_EQ(allowed, LogThrottle::kLinesPerSecond);
  EXPECT_TRUE(notes.empty());
  // Another address is not held back by the first.
  EXPECT_TRUE(throttle.Allow("192.0.2.2", start + 200, notes));

  // Still within the second: nothing to say yet.
  EXPECT_TRUE(throttle.Sweep(start + 999).empty());
  // The next second opens with the count of the last one.
  EXPECT_TRUE(throttle.Allow("192.0.2.1", start + 1000, notes));
  EXPECT_EQ(notes, std::vector<std::string>{"7 lines about 192.0.2.1 left out"});
}

TEST(LogThrottle, ASweepReportsEndedSecondsAndForgetsQuietAddresses) {
  LogThrottle throttle;
  const std::int64_t start = 0;
  std::vector<std::string> notes;
  for (int i = 0; i < LogThrottle::kLinesPerSecond + 1; ++i) {
    throttle.Allow("198.51.100.9", start, notes);
  }
  EXPECT_EQ(throttle.Sweep(start + 1500),
            std::vector<std::string>{"1 line about 198.51.100.9 left out"});
  // Forgotten: its next line starts a fresh second, and no old count.
  EXPECT_TRUE(throttle.Sweep(start + 3000).empty());
  EXPECT_TRUE(throttle.Allow("198.51.100.9", start + 3000, notes));
  EXPECT_TRUE(notes.empty());
}

TEST(LogThrottle, BeyondTheAddressesItRemembersNewOnesAreCountedTogether) {
  LogThrottle throttle;
  const std::int64_t start = 0;
  std::vector<std::string> notes;
  for (std::size_t i = 0; i < LogThrottle::kMaxAddresses; ++i) {
    ASSERT_TRUE(throttle.Allow("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256),
                               start, notes));
  }
  EXPECT_FALSE(throttle.Allow("10.9.9.9", start, notes));
  EXPECT_FALSE(throttle.Allow("10.9.9.8", start, notes));
  const auto swept = throttle.Sweep(start + 1000);
  ASSERT_FALSE(swept.empty());
  EXPECT_EQ(swept.back(), "2 lines about other addresses left out");
}

TEST(LogThrottle, TheAddressLosesItsPortOnly) {
  EXPECT_EQ(AddressWithoutPort("127.0.0.1:50123"), "127.0.0.1");
  EXPECT_EQ(AddressWithoutPort("[::1]:2323"), "[::1]");
  EXPECT_EQ(AddressWithoutPort("?"), "?");
}

}  // namespace
}  // namespace gyr
