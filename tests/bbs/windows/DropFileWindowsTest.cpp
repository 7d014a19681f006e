#include <gtest/gtest.h>

#include <string>

#include "bbs/DropFile.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

// Windows boards name the drop file with backslashes: its format still
// comes from its own name, not from the whole path.
TEST(DropFileWindows, APathWithBackslashesIsKnownByTheFilesName) {
  testing::TempDir dir;
  dir.Write("DOOR32.SYS",
            "0\r\n0\r\n38400\r\nMystic\r\n7\r\nAnn Real\r\nannie\r\n30\r\n60\r\n1\r\n3\r\n");
  std::string path = dir.File("DOOR32.SYS");
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  const auto info = ReadDropFile(path);
  ASSERT_TRUE(info) << info.Error();
  EXPECT_EQ(info->alias, "annie");
  EXPECT_EQ(info->node, 3);
}

}  // namespace
}  // namespace gyr
