/*
 * Checks the path helpers in two parts: string work on joins, parents and folder parts, then calls
 * that touch the disk inside a temporary folder. The disk test is one running sequence, in which
 * later steps use the folders and files that earlier ones left behind. Its order therefore
 * matters, and a new step must not disturb names still needed below.
 */
#include <gtest/gtest.h>

#include <cerrno>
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
  // A slash is added only after a folder that is not empty and does not end in one. An absolute
  // name drops the folder ("a" and "/b" give "/b"), and an empty name still gets the slash ("/x"
  // gives "/x/").
  for (const Case& c : {Case{"a", "b", "a/b"}, Case{"a/", "b", "a/b"}, Case{"", "b", "b"},
                        Case{"a", "/b", "/b"}, Case{"/x", "", "/x/"}, Case{"/", "", "/"}}) {
    EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
  }
  struct Parent {
    const char* path;
    const char* parent;
  };
  // The root is its own parent, so climbing stops there, and a doubled slash goes whole:
  // "bin//gyrandor" gives "bin".
  for (const Parent& c :
       {Parent{"/usr/bin/gyrandor", "/usr/bin"}, Parent{"/usr/bin", "/usr"}, Parent{"/usr", "/"},
        Parent{"/", "/"}, Parent{"gyrandor", ""}, Parent{"bin//gyrandor", "bin"}, Parent{"", ""}}) {
    EXPECT_EQ(ParentPath(c.path), c.parent) << c.path;
  }
  // An installed program finds ../share next to its folder, a bare name nothing above it.
  EXPECT_EQ(ParentPath(ParentPath("/opt/gyr/bin/gyrandor")), "/opt/gyr");
  // FolderPart keeps the last separator, unlike ParentPath, so "/home/bbs/" and "league.key" put
  // together give the path back.
  for (const Parent& c : {Parent{"/home/bbs/league.key", "/home/bbs/"}, Parent{"league.key", ""},
                          Parent{"keys/", "keys/"}, Parent{"/", "/"}}) {
    EXPECT_EQ(FolderPart(c.path), c.parent) << c.path;
  }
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
  // A move to a new name never replaces what is there.
  EXPECT_EQ(MoveToNewName(dir.File("moved"), dir.File("file")), EEXIST);
  EXPECT_EQ(dir.Read("file"), "x");
  EXPECT_EQ(dir.Read("moved"), std::string(40000, 'g'));
  // Folder "a" still stands from the first MakeFolders, so the move has somewhere to land.
  EXPECT_EQ(MoveToNewName(dir.File("moved"), dir.File("a/moved")), 0);
  EXPECT_FALSE(PathExists(dir.File("moved")));
  EXPECT_EQ(dir.Read("a/moved"), std::string(40000, 'g'));
  EXPECT_NE(MoveToNewName(dir.File("missing"), dir.File("a/other")), 0);
  RemoveFile(dir.File("a/moved"));
  EXPECT_FALSE(PathExists(dir.File("a/moved")));
  // The real path names the same folder from anywhere, absolute and with '/'.
  const std::string real = RealPath(dir.File("a/b/../b/c"));
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(real.find('\\'), std::string::npos) << real;
  // Only the last six characters, the length of "/a/b/c", are compared, because the temporary
  // folder's own path differs; the ".." must be resolved.
  EXPECT_EQ(real.substr(real.size() - 6), "/a/b/c") << real;
  EXPECT_TRUE(IsFolder(real));
  EXPECT_EQ(RealPath(dir.File("missing")), "");
  EXPECT_GT(CurrentProcessId(), 0);
  EXPECT_FALSE(CurrentFolder().empty());
}

}  // namespace
}  // namespace gyr
