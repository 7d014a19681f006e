// Windows paths: a sysop's "C:\keys\board.key" and the drive-letter real path.
#include <gtest/gtest.h>

#include <string>

#include "bbs/PathCalls.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

TEST(PathCallsWindows, BackslashesSeparateAndTheRealPathHasADrive) {
  EXPECT_EQ(FolderPart("C:\\keys\\board.key"), "C:\\keys\\");
  // Either separator may come last; the part is cut after it and the slashes before it stay as
  // written.
  EXPECT_EQ(FolderPart("C:\\bbs/keys\\board.key"), "C:\\bbs/keys\\");
  EXPECT_EQ(FolderPart("board.key"), "");
  testing::TempDir dir;
  std::string backslashed = dir.Path();
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  const std::string real = RealPath(backslashed);
  // Guards the index below: a drive path such as "C:/" has at least three characters.
  ASSERT_GE(real.size(), 3u) << backslashed;
  EXPECT_EQ(real[1], ':') << real;
  EXPECT_EQ(real.find('\\'), std::string::npos) << real;
  // A real path resolves to itself.
  EXPECT_EQ(RealPath(real), real);
}

}  // namespace
}  // namespace gyr
