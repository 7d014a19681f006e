#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/ActivityList.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

std::string Record(std::string text) {
  text.resize(31, '\0');
  return text;
}

TEST(FormatActivityList, OneLinePerNodeWithAnActivityShownSafely) {
  struct Case {
    const char* what;
    std::string file;
    std::string list;
  };
  const Case cases[] = {
      {"an empty file", "", ""},
      {"all blank", std::string(4 * 31, '\0'), ""},
      {"nodes 1 and 3", Record("Gyrandor : Main") + Record("") + Record("Gyrandor : Playing"),
       "node 1: Gyrandor : Main\nnode 3: Gyrandor : Playing\n"},
      {"control bytes and CP437", Record("Evil\x1b[2J\x07") + Record("Caf\x82"),
       "node 1: Evil\xC2\xB7[2J\xC2\xB7\nnode 2: Caf\xC3\xA9\n"},
      {"a record without its zero byte", std::string(31, 'x') + Record("B"),
       "node 1: " + std::string(31, 'x') + "\nnode 2: B\n"},
      {"the last record cut short", Record("") + "Gyr", "node 2: Gyr\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatActivityList(c.file), c.list) << c.what;
  }
}

// The sysop's --who reads TOLVAN.ON as the nodes do: a link planted in its
// place is not followed (what it points at is not shown), and a FIFO does
// not hold the command up.
TEST(ReadActivityFile, ReadsOnlyAPlainFileOfTheFolder) {
  testing::TempDir dir;
  dir.Write("secret", Record("the secret"));
  dir.Write("TOLVAN.ON", Record("Gyrandor : Main"));
  EXPECT_EQ(ReadActivityFile(dir.File("TOLVAN.ON")), Record("Gyrandor : Main"));
  EXPECT_EQ(ReadActivityFile(dir.File("MISSING.ON")), std::nullopt);
  ASSERT_EQ(::symlink(dir.File("secret").c_str(), dir.File("LINK.ON").c_str()), 0);
  EXPECT_EQ(ReadActivityFile(dir.File("LINK.ON")), std::nullopt);
  ASSERT_EQ(::mkfifo(dir.File("FIFO.ON").c_str(), 0600), 0);
  EXPECT_EQ(ReadActivityFile(dir.File("FIFO.ON")), std::nullopt);
}

}  // namespace
}  // namespace gyr
