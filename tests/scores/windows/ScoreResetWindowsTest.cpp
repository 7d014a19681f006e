// The reset waits for a node in the middle of its save. A LockFileEx lock
// belongs to its handle, so a node of this same process, on a thread of its
// own, keeps the reset out as another process would.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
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

TEST(ResetScoreFileWindows, WaitsWhileANodeHoldsTheSaveLock) {
  testing::TempDir dir;
  dir.Write("GYR.STF", FileOf({Entry("Old", 800)}));
  std::promise<void> locked;
  std::thread saver([&] {
    const FolderLock lock(ScoreLockPath(dir.File("GYR.STF")));
    locked.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    (void)ReplaceScoreFile(dir.File("GYR.STF"), FileOf({Entry("Node", 700)}));
  });
  locked.get_future().wait();
  const auto previous = ResetScoreFile(dir.File("GYR.STF"));
  saver.join();
  ASSERT_TRUE(previous) << previous.Error();
  // The reset came after the node's save, never between its read and write.
  EXPECT_EQ(*previous, FileOf({Entry("Node", 700)}));
  EXPECT_EQ(dir.Read("GYR.STF"), FileOf({}));
}

}  // namespace
}  // namespace gyr
