/*
 * Checks that AppendLogLine neither writes through a link standing at the log's path nor hangs on
 * a FIFO there.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "bbs/LogFile.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

TEST(LogFile, ALinkOrAFifoInTheLogsPlaceIsNotWrittenTo) {
  testing::TempDir dir;
  testing::TempDir outside;
  outside.Write("victim", "keep me");
  ASSERT_EQ(::symlink(outside.File("victim").c_str(), dir.File("GYR.LOG").c_str()), 0);
  AppendLogLine(dir.File("GYR.LOG"), 1, "text", 0);
  EXPECT_EQ(outside.Read("victim"), "keep me");

  // Opening a FIFO with no reader for writing would wait for ever.
  ASSERT_EQ(::mkfifo(dir.File("FIFO.LOG").c_str(), 0666), 0);
  AppendLogLine(dir.File("FIFO.LOG"), 1, "text", 0);
  // Reaching this line shows the append returned; lstat then shows the FIFO itself still stands,
  // not replaced by a regular file.
  struct stat status {};
  ASSERT_EQ(::lstat(dir.File("FIFO.LOG").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

}  // namespace
}  // namespace gyr
