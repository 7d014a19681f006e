#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "bbs/DisplayFile.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

using File = std::pair<const char*, const char*>;  // name, bytes

TEST(DisplayFile, FindsTheNameInAnyCaseAnsFirstThenAscThenBare) {
  struct Case {
    const char* what;
    std::initializer_list<File> files;
    bool ansi;
    std::optional<std::string> shown;
  };
  for (const Case& c : {
           Case{"all three, ANSI",
                {{"gyrtitle.ans", "ans"}, {"GYRTITLE.ASC", "asc"}, {"GYRTITLE", "bare"}},
                true,
                "ans"},
           Case{"all three, no ANSI",
                {{"gyrtitle.ans", "ans"}, {"GYRTITLE.ASC", "asc"}, {"GYRTITLE", "bare"}},
                false,
                "asc"},
           Case{"mixed case", {{"GyrTitle.Asc", "asc"}, {"gyrtitle", "bare"}}, true, "asc"},
           Case{"the bare name", {{"GYRTITLE", "bare"}, {"GYRTITLE.TXT", "txt"}}, true, "bare"},
           Case{"cut at 0x1A",
                {{"GYRTITLE.ANS",
                  "art\x1A"
                  "SAUCE00"}},
                true,
                "art"},
           Case{"none", {{"OTHER.ANS", "other"}}, true, std::nullopt},
       }) {
    testing::TempDir dir;
    for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
    EXPECT_EQ(ReadDisplayFile(dir.Path(), "GYRTITLE", c.ansi), c.shown) << c.what;
  }
}

// The folder is listed a few dozen names at a time: a title that comes
// after hundreds of other files is still found, and a folder that bears the
// title's name is passed over.
TEST(DisplayFile, ABigFolderIsListedToItsEndAndAFolderIsNoTitle) {
  testing::TempDir dir;
  for (int i = 0; i < 400; ++i) {
    dir.Write("NODE-LOG-OF-A-BUSY-BOARD-WITH-LONG-NAMES-" + std::to_string(i) + ".TXT", "x");
  }
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("GYRTITLE.ANS")));
  dir.Write("gyrtitle.asc", "plain art");
  EXPECT_EQ(ReadDisplayFile(dir.Path(), "GYRTITLE", true), "plain art");
  EXPECT_EQ(ReadDisplayFile(dir.File("missing/"), "GYRTITLE", true), std::nullopt);
}

}  // namespace
}  // namespace gyr
