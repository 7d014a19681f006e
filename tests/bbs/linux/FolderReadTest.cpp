// The files the door only reads, in a folder other users can write: a link
// is followed only when no co-user could have planted it, and nothing that
// is not a regular file is read, or read past its bound.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "bbs/FolderRead.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

using testing::ChildUser;
using testing::RunInChild;

constexpr uid_t kDoorUser = 65011;  // the door's own user
constexpr uid_t kCoUser = 65010;    // another user of the BBS's group
constexpr uid_t kFolderOwner = 65012;
constexpr const char* kSecret = "EnterPEX = the door user's private file\n";

// What a read of the folder's GYR.INI gives, as the door's user: the bytes,
// or "refused: " and the reason.
std::string ReadAsDoorUser(const std::string& path) {
  const auto result = RunInChild(
      [&] {
        std::string bytes;
        if (!ReadFolderFile(path, kSettingsFileBound, bytes)) {
          return "refused: " + ReadRefusalText(errno);
        }
        return bytes;
      },
      ChildUser{kDoorUser, kDoorUser, {}, 022}, 5'000);
  return result.exited ? result.text : "the read did not end";
}

class FolderReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the links their owners";
    // The door user's private file, outside the folder.
    ASSERT_EQ(::chmod(home.Path().c_str(), 0755), 0);
    home.Write("private", kSecret);
    ASSERT_EQ(::chown(home.File("private").c_str(), kDoorUser, kDoorUser), 0);
    ASSERT_EQ(::chmod(home.File("private").c_str(), 0600), 0);
    // The shared folder, owned by the sysop's account.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chown(folder.Path().c_str(), kFolderOwner, kFolderOwner), 0);
  }
  void Link(const std::string& target, uid_t owner) {
    ASSERT_EQ(::symlink(target.c_str(), folder.File("GYR.INI").c_str()), 0);
    ASSERT_EQ(::lchown(folder.File("GYR.INI").c_str(), owner, owner), 0);
  }
  testing::TempDir home;
  testing::TempDir folder;
};

TEST_F(FolderReadTest, ALinkIsFollowedOnlyWhenNoCoUserCouldHavePlantedIt) {
  struct Case {
    const char* who;
    uid_t owner;
    bool followed;
  };
  for (const Case& c : {
           Case{"a co-user", kCoUser, false},
           Case{"root", 0, true},
           Case{"the door's user", kDoorUser, true},
           Case{"the folder's owner", kFolderOwner, true},
       }) {
    SCOPED_TRACE(c.who);
    Link(home.File("private"), c.owner);
    EXPECT_EQ(ReadAsDoorUser(folder.File("GYR.INI")),
              c.followed ? std::string(kSecret) : "refused: " + ReadRefusalText(kForeignLink));
    ASSERT_EQ(::unlink(folder.File("GYR.INI").c_str()), 0);
  }
}

// A trusted link to a co-user's link is judged again: each link of a chain.
TEST_F(FolderReadTest, EveryLinkOfAChainIsJudged) {
  ASSERT_EQ(::symlink(home.File("private").c_str(), folder.File("PLANTED").c_str()), 0);
  ASSERT_EQ(::lchown(folder.File("PLANTED").c_str(), kCoUser, kCoUser), 0);
  Link("PLANTED", 0);
  EXPECT_EQ(ReadAsDoorUser(folder.File("GYR.INI")), "refused: " + ReadRefusalText(kForeignLink));
}

// Nothing but a regular file is read, and no open or read waits: a FIFO
// with no writer, a device without end.
TEST_F(FolderReadTest, AFifoOrADeviceIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(folder.File("GYR.INI").c_str(), 0666), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadAsDoorUser(folder.File("GYR.INI")), "refused: it is not a regular file");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  ASSERT_EQ(::unlink(folder.File("GYR.INI").c_str()), 0);

  Link("/dev/zero", 0);  // even through a link the sysop made
  EXPECT_EQ(ReadAsDoorUser(folder.File("GYR.INI")), "refused: it is not a regular file");
}

TEST_F(FolderReadTest, AFileIsReadNoFurtherThanItsBound) {
  folder.Write("BIG", std::string(kSettingsFileBound + 100, 'x'));
  std::string bytes;
  ASSERT_TRUE(ReadFolderFile(folder.File("BIG"), kSettingsFileBound, bytes));
  EXPECT_EQ(bytes.size(), kSettingsFileBound);
  ASSERT_TRUE(ReadFolderFile(folder.File("BIG"), 10, bytes));
  EXPECT_EQ(bytes, "xxxxxxxxxx");
}

// A file's size as stat tells it may be short of what it holds (the kernel's
// own files say 0): the read goes on to the end or the bound all the same.
TEST_F(FolderReadTest, AFileHoldingMoreThanItsSizeSaysIsReadToItsEnd) {
  std::string bytes;
  ASSERT_TRUE(ReadFolderFile("/proc/self/status", kSettingsFileBound, bytes));
  EXPECT_EQ(bytes.rfind("Name:", 0), 0u);
  EXPECT_NE(bytes.find("\nPid:"), std::string::npos);
  EXPECT_EQ(bytes.back(), '\n');
  ASSERT_TRUE(ReadFolderFile("/proc/self/status", 5, bytes));
  EXPECT_EQ(bytes, "Name:");
}

}  // namespace
}  // namespace gyr
