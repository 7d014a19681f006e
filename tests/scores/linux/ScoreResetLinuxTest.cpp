// The reset waits for a node of another process in the middle of its save.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "bbs/FolderLock.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreReset.h"
#include "scores/ScoreTestSupport.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

using testing::Entry;
using testing::FileOf;

const std::string kEmptyList = FileOf({});

TEST(ResetScoreFile, WaitsWhileANodeHoldsTheSaveLock) {
  testing::TempDir dir;
  dir.Write("GYR.STF", FileOf({Entry("Old", 800)}));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t saver = ::fork();
  if (saver == 0) {
    // A node in the middle of its save: it holds the lock, then writes its list.
    const FolderLock lock(ScoreLockPath(dir.File("GYR.STF")));
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    (void)ReplaceScoreFile(dir.File("GYR.STF"), FileOf({Entry("Node", 700)}));
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  const auto previous = ResetScoreFile(dir.File("GYR.STF"));
  ASSERT_TRUE(previous) << previous.Error();
  int status = 0;
  ::waitpid(saver, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // The reset came after the node's save, never between its read and write.
  EXPECT_EQ(*previous, FileOf({Entry("Node", 700)}));
  EXPECT_EQ(dir.Read("GYR.STF"), kEmptyList);
}

}  // namespace
}  // namespace gyr
