// GYR.STF on Windows: the read-only attribute is how a sysop keeps a list.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "scores/ScoreFile.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

// Checks on real files in a temporary folder how ScoreFileStatus classifies a path and how StampOf
// tells one state of the list from another. The first test takes one path from missing to writable
// to read-only, then tries a folder; the second replaces the contents and compares stamps taken
// before and after.
TEST(ScoreFileWindows, TheReadOnlyAttributeKeepsTheListAndAFolderIsRefused) {
  testing::TempDir dir;
  EXPECT_EQ(ScoreFileStatus(dir.File("GYR.STF")), ScoreFileState::Missing);
  dir.Write("GYR.STF", "list");
  EXPECT_EQ(ScoreFileStatus(dir.File("GYR.STF")), ScoreFileState::Writable);
  const std::wstring wide = std::filesystem::path(dir.File("GYR.STF")).wstring();
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ScoreFileStatus(dir.File("GYR.STF")), ScoreFileState::ReadOnly);
  ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("FOLDER")));
  EXPECT_EQ(ScoreFileStatus(dir.File("FOLDER")), ScoreFileState::Refused);
}

TEST(ScoreFileWindows, AReplaceGivesANewStampAndTheSameFileTheSameOne) {
  testing::TempDir dir;
  dir.Write("GYR.STF", "old");
  const ScoreFileStamp before = StampOf(dir.File("GYR.STF"));
  EXPECT_TRUE(before.present);
  EXPECT_EQ(before, StampOf(dir.File("GYR.STF")));
  // Both contents are three bytes long, so the stamp has to differ by something other than the
  // size.
  ASSERT_TRUE(ReplaceScoreFile(dir.File("GYR.STF"), "new"));
  EXPECT_EQ(dir.Read("GYR.STF"), "new");
  EXPECT_NE(before, StampOf(dir.File("GYR.STF")));
  EXPECT_FALSE(StampOf(dir.File("NONE")).present);
}

}  // namespace
}  // namespace gyr
