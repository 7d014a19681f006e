// The read side and the replace's last check on Windows, as the Linux tests
// have them (there in fixtures that play other Unix users).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "bbs/FolderFile.h"
#include "bbs/FolderRead.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

TEST(FolderReadWindows, AFileIsReadNoFurtherThanItsBound) {
  testing::TempDir folder;
  folder.Write("BIG", std::string(kSettingsFileBound + 100, 'x'));
  std::string bytes;
  ASSERT_TRUE(ReadFolderFile(folder.File("BIG"), kSettingsFileBound, bytes));
  EXPECT_EQ(bytes.size(), kSettingsFileBound);
  ASSERT_TRUE(ReadFolderFile(folder.File("BIG"), 10, bytes));
  EXPECT_EQ(bytes, "xxxxxxxxxx");
  errno = 0;
  EXPECT_FALSE(ReadFolderFile(folder.File("NONE"), 10, bytes));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(IsRefusal(errno));
}

TEST(FolderReadWindows, AWriterWhoseLastCheckFailsPutsNothingInPlace) {
  testing::TempDir dir;
  dir.Write("GYR.STF", "old");
  dir.Write("GYR.STF.NEW", "new");
  {
    const UniqueFd file = OpenFolderFile(dir.File("GYR.STF.NEW"), FolderAccess::Update);
    ASSERT_TRUE(file);
    EXPECT_FALSE(ReplaceWithTemporary(file.Get(), dir.File("GYR.STF.NEW"), dir.File("GYR.STF"),
                                      [] { return false; }));
    EXPECT_EQ(errno, EAGAIN);
  }
  EXPECT_EQ(dir.Read("GYR.STF"), "old");
  EXPECT_FALSE(dir.Exists("GYR.STF.NEW"));
}

}  // namespace
}  // namespace gyr
