/*
 * Checks what LoadSettings makes of GYR.INI: which keys it asks for, the defaults, how odd numbers
 * and flags are read, and the length at which texts are cut. The fixture's Load starts from
 * deliberately wrong values and reads through a host that notes its lookups before passing them on
 * to TestHost. A second host skips the file altogether and returns overlong values, which shows
 * that the limits are kept by LoadSettings itself.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace gyr {
namespace {

// Notes every key the door looks up.
class LookupHost : public testing::TestHost {
 public:
  std::vector<std::string> lookups;
  std::optional<std::string> ReadIniKey(const std::string& path, std::string_view key) override {
    lookups.emplace_back(key);
    return TestHost::ReadIniKey(path, key);
  }
};

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() { host.SetSystemPath(dir.Path()); }
  // The starting values differ from the defaults (1 against 250, true against false), so a field
  // that LoadSettings left alone would fail the test for a missing file.
  Settings Load() {
    Settings settings;
    settings.vowelCost = 1;  // whatever a previous visit held must not show through
    settings.enterPex = "stale";
    settings.beepFound = true;
    settings.showLetterList = true;
    settings.commentSpin = settings.commentVowel = settings.commentSolve = "stale";
    LoadSettings(host, settings);
    return settings;
  }
  testing::TempDir dir;
  LookupHost host;
};

TEST_F(SettingsTest, MakesTheSevenLookupsInOrder) {
  Load();
  // Comparing whole vectors also catches a repeated or extra lookup. No GYR.INI exists here, so a
  // missing file must not cut the lookups short.
  const std::vector<std::string> expected = {"CostVowel",      "EnterPEX",    "BeepFound",
                                             "ShowLetterList", "CommentSpin", "CommentVowel",
                                             "CommentSolve"};
  EXPECT_EQ(host.lookups, expected);
}

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
  const Settings s = Load();
  EXPECT_EQ(s.vowelCost, 250);
  EXPECT_EQ(s.enterPex, "");
  EXPECT_FALSE(s.beepFound);
  EXPECT_FALSE(s.showLetterList);
  EXPECT_EQ(s.commentSpin, kDefaultCommentSpin);
  EXPECT_EQ(s.commentVowel, kDefaultCommentVowel);
  EXPECT_EQ(s.commentSolve, kDefaultCommentSolve);
  EXPECT_FALSE(dir.Exists("GYR.INI"));  // read, never written
}

TEST_F(SettingsTest, TakesTheSysopsValuesAsPlainText) {
  // The %s, %d and @X4C must come back unchanged, since loading neither formats texts nor expands
  // codes. The blanks around the equals sign and the line ends are not part of a value.
  dir.Write("GYR.INI",
            "[Gyrandor]\r\nCostVowel = 300\r\nEnterPEX = Press Enter, %s friend\r\n"
            "BeepFound = Yes\r\nShowLetterList = 1\r\nCommentSpin = Spin for %d points\r\n"
            "CommentVowel = @X4Cvowels\r\nCommentSolve = Solve it\r\n");
  const Settings s = Load();
  EXPECT_EQ(s.vowelCost, 300);
  EXPECT_EQ(s.enterPex, "Press Enter, %s friend");
  EXPECT_TRUE(s.beepFound);
  EXPECT_TRUE(s.showLetterList);
  EXPECT_EQ(s.commentSpin, "Spin for %d points");
  EXPECT_EQ(s.commentVowel, "@X4Cvowels");
  EXPECT_EQ(s.commentSolve, "Solve it");
}

TEST_F(SettingsTest, OddValues) {
  struct Case {
    const char* ini;
    std::int16_t vowelCost;
    bool beep;
    bool letters;
  };
  // A cost is accepted up to 65535 and kept in 16 bits, so 65535 reads back as -1, while 70000 and
  // a written -5 give the default of 250. Digits before other text count, as in "125 points".
  const Case cases[] = {
      {"BeepFound = No\nShowLetterList = Off\n", 250, false, false},
      {"BeepFound = 0\nShowLetterList = yes\n", 250, false, true},
      {"BeepFound =\nShowLetterList = True\n", 250, false, true},
      {"CostVowel = 0\n", 0, false, false},
      {"CostVowel = 65535\n", static_cast<std::int16_t>(0xFFFF), false, false},
      {"CostVowel = lots\n", 250, false, false},
      {"CostVowel =\n", 250, false, false},
      {"CostVowel = -5\n", 250, false, false},
      {"CostVowel = 70000\n", 250, false, false},
      {"CostVowel = 1234567890123\n", 250, false, false},  // cut to 9 digits: still too big
      {"CostVowel = 125 points\n", 125, false, false},
  };
  for (const Case& c : cases) {
    // Keys that a case leaves out fall back to their defaults, hence the 250 in the cases about
    // flags.
    dir.Write("GYR.INI", c.ini);
    const Settings s = Load();
    EXPECT_EQ(s.vowelCost, c.vowelCost) << c.ini;
    EXPECT_EQ(s.beepFound, c.beep) << c.ini;
    EXPECT_EQ(s.showLetterList, c.letters) << c.ini;
  }
}

TEST_F(SettingsTest, CutsOverlongValuesToTheirBuffers) {
  const std::string longText(200, 'x');
  // The comments keep 79 characters: CommentVowel is exactly at the limit and must stay whole,
  // CommentSolve is one over and loses its last character.
  dir.Write("GYR.INI", "EnterPEX = " + longText + "\nCommentSpin = " + longText +
                           "\nCommentVowel = " + std::string(79, 'v') +
                           "\nCommentSolve = " + std::string(80, 's') + "\n");
  const Settings s = Load();
  EXPECT_EQ(s.enterPex, std::string(127, 'x'));
  EXPECT_EQ(s.commentSpin, std::string(79, 'x'));
  EXPECT_EQ(s.commentVowel, std::string(79, 'v'));
  EXPECT_EQ(s.commentSolve, std::string(79, 's'));
}

// A host whose settings file gives 300 characters for every key: the door
// keeps each value to its room.
class LongValueHost : public testing::TestHost {
 public:
  std::optional<std::string> ReadIniKey(const std::string&, std::string_view) override {
    // Digits serve for texts, the cost and the flags alike, so one answer reaches the handling of
    // all three kinds.
    return std::string(300, '7');
  }
};

TEST(Settings, KeepsToTheRoomOfEachValueWhateverTheHostGives) {
  LongValueHost host;
  Settings s;
  LoadSettings(host, s);
  EXPECT_EQ(s.enterPex.size(), 127u);
  EXPECT_EQ(s.commentSpin.size(), 79u);
  EXPECT_EQ(s.commentSolve.size(), 79u);
  EXPECT_EQ(s.vowelCost, 250);  // "777777777": no cost
  EXPECT_TRUE(s.beepFound);
}

}  // namespace
}  // namespace gyr
