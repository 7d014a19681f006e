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

}  // namespace
}  // namespace gyr
