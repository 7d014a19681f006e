/*
 * Checks the Linux side of the path helpers: symbolic links, permission bits, and what is left
 * behind when making a folder or copying a file fails.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "bbs/PathCalls.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

TEST(PathCallsLinux, MakesFoldersAndSaysWhatStandsInTheWay) {
  testing::TempDir dir;
  EXPECT_EQ(MakeFolders(dir.File("a/b/c")), 0);
  EXPECT_TRUE(IsFolder(dir.File("a/b/c")));
  EXPECT_EQ(MakeFolders(dir.File("a/b/c/")), 0);  // there already
  dir.Write("file", "x");
  EXPECT_NE(MakeFolders(dir.File("file")), 0);
  EXPECT_NE(MakeFolders(dir.File("file/under")), 0);
  EXPECT_TRUE(IsRegularFile(dir.File("file")));
  EXPECT_FALSE(IsFolder(dir.File("file")));
  EXPECT_FALSE(PathExists(dir.File("missing")));
  // The link's target does not exist: PathExists follows the link and finds nothing, while
  // NameTaken sees the link itself holding the name.
  ASSERT_EQ(::symlink("nowhere", dir.File("dangling").c_str()), 0);
  EXPECT_FALSE(PathExists(dir.File("dangling")));
  EXPECT_TRUE(NameTaken(dir.File("dangling")));
  EXPECT_EQ(LinkTarget(dir.File("dangling")), "nowhere");
  EXPECT_EQ(LinkTarget(dir.File("file")), "");
}

TEST(PathCallsLinux, CopiesOnlyIntoANewFileWithTheSourcesPermissions) {
  testing::TempDir dir;
  dir.Write("from", std::string(40000, 'g'));  // more than one piece of the copy
  ASSERT_EQ(::chmod(dir.File("from").c_str(), 0640), 0);
  ASSERT_TRUE(CopyToNewFile(dir.File("from"), dir.File("to")));
  EXPECT_EQ(dir.Read("to"), std::string(40000, 'g'));
  struct stat status {};
  ASSERT_EQ(::stat(dir.File("to").c_str(), &status), 0);
  // The mask drops the file type bits from st_mode, leaving the permissions to compare with the
  // source's 0640.
  EXPECT_EQ(status.st_mode & 07777, 0640u);

  dir.Write("kept", "mine");
  EXPECT_FALSE(CopyToNewFile(dir.File("from"), dir.File("kept")));
  EXPECT_EQ(dir.Read("kept"), "mine");
  // A copy without a source must not leave an empty target behind.
  EXPECT_FALSE(CopyToNewFile(dir.File("missing"), dir.File("new")));
  EXPECT_FALSE(dir.Exists("new"));
}

}  // namespace
}  // namespace gyr
