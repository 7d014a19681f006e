/*
 * Checks two ways of reading a key from an INI file, both ignoring the case of the key.
 * ReadIniValue cuts the value to a size and returns whether it counts as on; FindIniValue returns
 * the whole value or nothing, and IniSwitchOn judges such a value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bbs/IniFile.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

TEST(IniFile, ReadsKeysAndTellsOnFromOff) {
  testing::TempDir dir;
  dir.Write("GYR.INI",
            "; comment\r\n# another\r\n[Gyrandor]\r\n  costvowel =  300 \r\n"
            "BeepFound = No\r\nShowLetterList=Yes\r\nEmpty =\r\nLong = 0123456789\r\n");
  struct Case {
    const char* key;
    std::size_t size;
    int result;
    const char* value;
  };
  // The size leaves room for a closing zero, so 5 cuts 0123456789 to 0123. Empty and Missing both
  // return 0; only the value tells them apart, since a missing key leaves it untouched.
  for (const Case c : {Case{"CostVowel", 10, 1, "300"}, Case{"BeepFound", 5, 0, "No"},
                       Case{"SHOWLETTERLIST", 5, 1, "Yes"}, Case{"Empty", 5, 0, ""},
                       Case{"Long", 5, 1, "0123"}, Case{"Missing", 5, 0, "unchanged"}}) {
    std::string value = "unchanged";
    EXPECT_EQ(ReadIniValue(dir.File("GYR.INI"), c.key, value, c.size), c.result) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
  std::string value = "kept";
  EXPECT_EQ(ReadIniValue(dir.File("NONE.INI"), "CostVowel", value, 10), 0);
  EXPECT_EQ(value, "kept");
}

// What the hosts give the door: the whole value, or none for a key that is
// not there; an empty value is there.
TEST(IniFile, FindsWholeValuesAndTellsAbsentFromEmpty) {
  testing::TempDir dir;
  dir.Write("GYR.INI", "[Gyrandor]\r\n Long = 0123456789 \r\nEmpty =\r\nlong = second\r\n");
  // Two keys match when case is ignored, and the first one wins.
  EXPECT_EQ(FindIniValue(dir.File("GYR.INI"), "LONG"), std::optional<std::string>("0123456789"));
  EXPECT_EQ(FindIniValue(dir.File("GYR.INI"), "Empty"), std::optional<std::string>(""));
  EXPECT_EQ(FindIniValue(dir.File("GYR.INI"), "Missing"), std::nullopt);
  EXPECT_EQ(FindIniValue(dir.File("NONE.INI"), "Long"), std::nullopt);
  for (const char* off : {"", "0", "No", "OFF", "false"}) EXPECT_FALSE(IniSwitchOn(off)) << off;
  // The whole value decides: "No way" and "00" only begin like off values and so count as on.
  for (const char* on : {"1", "Yes", "on", "True", "No way", "00"})
    EXPECT_TRUE(IniSwitchOn(on)) << on;
}

}  // namespace
}  // namespace gyr
