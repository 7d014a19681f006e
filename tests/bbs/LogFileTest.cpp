#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bbs/LogFile.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

TEST(LogFile, AFullLogBecomesTheOldOneAndANewOneStarts) {
  testing::TempDir dir;
  const std::string log = dir.File("GYR.LOG");
  const std::size_t limit = 200;
  dir.Write("GYR.LOG.OLD", "an older generation, dropped\n");
  std::string written;
  int lines = 0;
  while (written.size() < limit) {
    const std::string text = "line " + std::to_string(lines++);
    written += FormatLogLine(1, text, 0);
    AppendLogLine(log, 1, text, 0, limit);
  }
  EXPECT_EQ(dir.Read("GYR.LOG"), written);  // not past the limit yet when it was written
  AppendLogLine(log, 2, "first of the new log", 0, limit);
  EXPECT_EQ(dir.Read("GYR.LOG.OLD"), written);
  EXPECT_EQ(dir.Read("GYR.LOG"), FormatLogLine(2, "first of the new log", 0));
}

// The bound the sysop is told about: 1 MiB, not a byte more or less.
TEST(LogFile, TheDefaultBoundIsOneMebibyteExactly) {
  testing::TempDir dir;
  const std::string log = dir.File("GYR.LOG");
  dir.Write("GYR.LOG", std::string(1024 * 1024 - 1, 'x'));
  AppendLogLine(log, 1, "still fits", 0);
  EXPECT_FALSE(dir.Exists("GYR.LOG.OLD"));
  AppendLogLine(log, 1, "rotates", 0);
  EXPECT_EQ(dir.Read("GYR.LOG.OLD").size(),
            1024u * 1024 - 1 + FormatLogLine(1, "still fits", 0).size());
  EXPECT_EQ(dir.Read("GYR.LOG"), FormatLogLine(1, "rotates", 0));
}

// Whatever stands at GYR.LOG.OLD, the log stays within its bound: when it
// cannot be moved aside it starts afresh with a line saying why.
TEST(LogFile, TheBoundHoldsWhenTheOldLogCannotBeReplaced) {
  testing::TempDir dir;
  const std::string log = dir.File("GYR.LOG");
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("GYR.LOG.OLD")));
  dir.Write("GYR.LOG.OLD/inside", "a folder that is not empty");
  const std::size_t limit = 200;
  for (int i = 0; i < 100; ++i) AppendLogLine(log, 1, "line " + std::to_string(i), 0, limit);
  const std::string text = dir.Read("GYR.LOG");
  EXPECT_LT(text.size(), 2 * limit);
  EXPECT_NE(text.find("the full log could not become GYR.LOG.OLD (Is a directory); it starts "
                      "afresh"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("line 99\n"), std::string::npos) << text;
  EXPECT_EQ(dir.Read("GYR.LOG.OLD/inside"), "a folder that is not empty");
}

}  // namespace
}  // namespace gyr
