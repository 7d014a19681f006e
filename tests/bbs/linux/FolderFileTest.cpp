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

TEST(FolderFile, AnythingButARegularFileIsRefusedForEveryAccess) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("FIFO").c_str(), 0666), 0);
  ASSERT_EQ(::mkdir(dir.File("FOLDER").c_str(), 0755), 0);
  for (const char* name : {"FIFO", "FOLDER"}) {
    for (const FolderAccess access : {FolderAccess::Read, FolderAccess::Update,
                                      FolderAccess::Append, FolderAccess::UpdateCreate}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(static_cast<int>(access)));
      errno = 0;
      const UniqueFd file = OpenFolderFile(dir.File(name), access);
      EXPECT_FALSE(file);
      // Opened for writing, a folder or a FIFO without a reader fails in the
      // open itself; for reading the open works and the check refuses.
      if (access == FolderAccess::Read) {
        EXPECT_EQ(FolderErrorText(errno), "it is not a regular file");
      }
    }
  }
}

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
