#include <gtest/gtest.h>

#include <string>

#include "bbs/PathCalls.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

TEST(PathCalls, JoinsAndSplitsPaths) {
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  };
  for (const Case& c : {Case{"a", "b", "a/b"}, Case{"a/", "b", "a/b"}, Case{"", "b", "b"},
                        Case{"a", "/b", "/b"}, Case{"/x", "", "/x/"}, Case{"/", "", "/"}}) {
    EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
  }
  struct Parent {
    const char* path;
    const char* parent;
  };
  for (const Parent& c :
       {Parent{"/usr/bin/gyrandor", "/usr/bin"}, Parent{"/usr/bin", "/usr"}, Parent{"/usr", "/"},
        Parent{"/", "/"}, Parent{"gyrandor", ""}, Parent{"bin//gyrandor", "bin"}, Parent{"", ""}}) {
    EXPECT_EQ(ParentPath(c.path), c.parent) << c.path;
  }
  // An installed program finds ../share next to its folder, a bare name nothing above it.
  EXPECT_EQ(ParentPath(ParentPath("/opt/gyr/bin/gyrandor")), "/opt/gyr");
}

// What every platform does alike; links and permissions are Linux's cases.
TEST(PathCalls, MakesFoldersCopiesIntoNewFilesAndMovesThem) {
  testing::TempDir dir;
  EXPECT_EQ(MakeFolders(dir.File("a/b/c")), 0);
  EXPECT_TRUE(IsFolder(dir.File("a/b/c")));
  EXPECT_EQ(FolderReadError(dir.File("a/b")), 0);
  EXPECT_NE(FolderReadError(dir.File("missing")), 0);
  dir.Write("file", "x");
  EXPECT_NE(MakeFolders(dir.File("file/under")), 0);
  EXPECT_TRUE(IsRegularFile(dir.File("file")));
  EXPECT_FALSE(PathExists(dir.File("missing")));

  dir.Write("from", std::string(40000, 'g'));
  ASSERT_TRUE(CopyToNewFile(dir.File("from"), dir.File("to")));
  EXPECT_EQ(dir.Read("to"), std::string(40000, 'g'));
  EXPECT_FALSE(CopyToNewFile(dir.File("from"), dir.File("file")));  // there already
  EXPECT_EQ(dir.Read("file"), "x");
  ASSERT_TRUE(RenameFile(dir.File("to"), dir.File("moved")));
  EXPECT_FALSE(PathExists(dir.File("to")));
  RemoveFile(dir.File("moved"));
  EXPECT_FALSE(PathExists(dir.File("moved")));
  EXPECT_FALSE(CurrentFolder().empty());
}

}  // namespace
}  // namespace gyr
