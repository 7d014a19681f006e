#include <gtest/gtest.h>

#include <csignal>

#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

// SIGHUP is noted, not fatal, and told apart as the caller's hang-up; a
// write to a closed pipe would have killed the door without the watch.
TEST(HangUpSignal, SighupIsNotedAsTheCallersHangUp) {
  WatchHangUpSignals();
  EXPECT_FALSE(HangUpSignalled());
  ASSERT_EQ(std::raise(SIGPIPE), 0);
  EXPECT_FALSE(HangUpSignalled());
  ASSERT_EQ(std::raise(SIGHUP), 0);
  EXPECT_TRUE(HangUpSignalled());
  EXPECT_TRUE(HangUpWasSighup());
  ASSERT_EQ(std::raise(SIGTERM), 0);
  EXPECT_TRUE(HangUpWasSighup());  // the first one counts
}

}  // namespace
}  // namespace gyr
