#include <gtest/gtest.h>

#include "settings/LogPrefix.h"

namespace gyr {
namespace {

// GYR.LOG's lines are read by sysops' tools: the prefix is "Gyr 1.0" whatever
// version the program has.
TEST(LogPrefix, IsGyr10WhateverTheVersion) {
  EXPECT_EQ(kLogPrefix, "Gyr 1.0");
  EXPECT_EQ(DoorLogLine("GYR.WRD not found"), "Gyr 1.0 : GYR.WRD not found");
}

}  // namespace
}  // namespace gyr
