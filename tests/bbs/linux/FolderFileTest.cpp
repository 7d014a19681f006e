// The folder's files: what is refused, and the replace that readers never
// see half done.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "bbs/FolderFile.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

// The new file must be on the disk before it takes the old one's place: a
// crash right after the rename would otherwise leave an empty list. A sync
// that fails (here: on a descriptor that cannot be synced) keeps the old file.
TEST(FolderFile, AReplaceWhoseSyncFailsKeepsTheOldFile) {
  testing::TempDir dir;
  dir.Write("GYR.STF", "old");
  dir.Write("GYR.STF.NEW", "new");
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  EXPECT_FALSE(ReplaceWithTemporary(pipeEnds[1], dir.File("GYR.STF.NEW"), dir.File("GYR.STF")));
  EXPECT_EQ(dir.Read("GYR.STF"), "old");
  EXPECT_FALSE(dir.Exists("GYR.STF.NEW"));
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);

  // And a writer whose last check fails puts nothing in place either.
  dir.Write("GYR.STF.NEW", "new");
  const UniqueFd file = OpenFolderFile(dir.File("GYR.STF.NEW"), FolderAccess::Update);
  ASSERT_TRUE(file);
  EXPECT_FALSE(ReplaceWithTemporary(file.Get(), dir.File("GYR.STF.NEW"), dir.File("GYR.STF"),
                                    [] { return false; }));
  EXPECT_EQ(dir.Read("GYR.STF"), "old");
}

}  // namespace
}  // namespace gyr
