#include <gtest/gtest.h>

#include <string>

#include "bbs/ActivityFile.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

TEST(ActivityFile, BlankingARecordLeavesTheOthersInPlace) {
  testing::TempDir dir;
  std::string file;
  for (char c : {'1', '2', '3'}) file += std::string(30, c) + '\0';
  dir.Write("TOLVAN.ON", file);
  EXPECT_TRUE(BlankActivityRecord(dir.File("TOLVAN.ON"), 2));
  std::string expected = file;
  expected.replace(31, 31, std::string(31, '\0'));
  EXPECT_EQ(dir.Read("TOLVAN.ON"), expected);

  // A missing file stays missing; a record past the end is written as zeros.
  EXPECT_TRUE(BlankActivityRecord(dir.File("MISSING.ON"), 1));
  EXPECT_FALSE(dir.Exists("MISSING.ON"));
  EXPECT_TRUE(BlankActivityRecord(dir.File("TOLVAN.ON"), 5));
  EXPECT_EQ(dir.Read("TOLVAN.ON"), expected + std::string(62, '\0'));
}

}  // namespace
}  // namespace gyr
