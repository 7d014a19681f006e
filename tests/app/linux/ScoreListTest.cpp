/*
 * Checks the text score list made from a score file: the rows shown when there is no file, the
 * change from CP437 bytes to UTF-8, and a symbolic link standing where the file should be.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>

#include "app/ScoreList.h"
#include "scores/ScoreTestSupport.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

using testing::Entry;
using testing::FileOf;

TEST(ScoreList, TheListForTheCommandLineIsPlainUtf8Text) {
  testing::TempDir dir;
  // No GYR.STF exists yet, so default rows appear. A row takes 41 bytes with its line end, so 82
  // bytes hold exactly the first two.
  EXPECT_EQ(FormatScoreList(dir.File("GYR.STF")).substr(0, 82),
            " 1.  Gyrandor                          0\n"
            " 2.  Gyrandor                          0\n");
  dir.Write("GYR.STF", FileOf({Entry("J\x8Frg\x1B[2J", 123456), Entry("Max", 0xFFFFFFFFu)}));
  const std::string list = FormatScoreList(dir.File("GYR.STF"));
  // The inner find stops at the first line end and the outer one starts just past it, so the slice
  // ends after row two.
  EXPECT_EQ(list.substr(0, list.find('\n', list.find('\n') + 1) + 1),
            " 1.  J\u00C5rg\u00B7[2J                     123456\n"
            " 2.  Max                       4294967295\n");
  EXPECT_EQ(list.find('\x1B'), std::string::npos);
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 10);
}

TEST(ScoreList, ALinkInPlaceOfTheScoreFileShowsNothingOfWhatItPointsTo) {
  testing::TempDir dir;
  testing::TempDir outside;
  outside.Write("secret", FileOf({Entry("SECRET", 99999)}));
  ASSERT_EQ(::symlink(outside.File("secret").c_str(), dir.File("GYR.STF").c_str()), 0);
  EXPECT_EQ(FormatScoreList(dir.File("GYR.STF")).find("SECRET"), std::string::npos);
}

}  // namespace
}  // namespace gyr
