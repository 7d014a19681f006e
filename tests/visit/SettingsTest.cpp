/*
 * Checks how the door's settings are read from GYR.INI: which keys are looked up and with what
 * sizes, which defaults apply, and how odd or overlong values are treated. Most tests write an ini
 * file into a temporary directory, load it through a host that records the lookups, and compare
 * the resulting fields. The last test swaps in a host that disregards the buffer size, to show
 * that loading enforces the limits itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/TestHost.h"
#include "visit/Settings.h"

namespace gyr {
namespace {

// Notes every lookup the door makes: key and buffer size.
class LookupHost : public testing::TestHost {
 public:
  std::vector<std::pair<std::string, std::size_t>> lookups;
  // Records the request, then passes it on unchanged, so values still come from the ini file. The
  // list grows with each load and is never emptied; a test comparing it whole should load once.
  int ReadIniKey(const std::string& path, std::string_view key, std::string& destination,
                 std::size_t size) override {
    lookups.emplace_back(std::string(key), size);
    return TestHost::ReadIniKey(path, key, destination, size);
  }
};

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() { host.SetSystemPath(dir.Path()); }
  // Fills the fields with values that differ from the defaults before loading, so a field that
  // LoadSettings fails to set shows up as stale. A new setting needs a line here to get the same
  // check.
  Settings Load() {
    Settings settings;
    settings.VowelCost = 1;  // whatever a previous visit held must not show through
    settings.EnterPEX = "stale";
    settings.BeepFound = true;
    settings.ShowLetterList = true;
    settings.CommentSpin = settings.CommentVowel = settings.CommentSolve = "stale";
    LoadSettings(host, settings);
    return settings;
  }
  testing::TempDir dir;
  LookupHost host;
};

TEST_F(SettingsTest, MakesTheSevenLookupsInOrderWithTheirSizes) {
  Load();
  // Order matters in this comparison, as well as key and size. A size is one more than the longest
  // text kept: 128 for EnterPEX allows 127 characters.
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"CostVowel", 10},   {"EnterPEX", 128},    {"BeepFound", 5},     {"ShowLetterList", 5},
      {"CommentSpin", 80}, {"CommentVowel", 80}, {"CommentSolve", 80},
  };
  EXPECT_EQ(host.lookups, expected);
}

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
  const Settings s = Load();
  EXPECT_EQ(s.VowelCost, 250);
  EXPECT_EQ(s.EnterPEX, "");
  EXPECT_FALSE(s.BeepFound);
  EXPECT_FALSE(s.ShowLetterList);
  EXPECT_EQ(s.CommentSpin, kDefaultCommentSpin);
  EXPECT_EQ(s.CommentVowel, kDefaultCommentVowel);
  EXPECT_EQ(s.CommentSolve, kDefaultCommentSolve);
  EXPECT_FALSE(dir.Exists("GYR.INI"));  // read, never written
}

TEST_F(SettingsTest, TakesTheSysopsValuesAsPlainText) {
  dir.Write("GYR.INI",
            "[Gyrandor]\r\nCostVowel = 300\r\nEnterPEX = Press Enter, %s friend\r\n"
            "BeepFound = Yes\r\nShowLetterList = 1\r\nCommentSpin = Spin for %d points\r\n"
            "CommentVowel = @X4Cvowels\r\nCommentSolve = Solve it\r\n");
  const Settings s = Load();
  EXPECT_EQ(s.VowelCost, 300);
  // The %s, like the %d and @X4C below, must come through as typed: loading neither formats nor
  // expands it.
  EXPECT_EQ(s.EnterPEX, "Press Enter, %s friend");
  EXPECT_TRUE(s.BeepFound);
  EXPECT_TRUE(s.ShowLetterList);
  EXPECT_EQ(s.CommentSpin, "Spin for %d points");
  EXPECT_EQ(s.CommentVowel, "@X4Cvowels");
  EXPECT_EQ(s.CommentSolve, "Solve it");
}

TEST_F(SettingsTest, OddValues) {
  struct Case {
    const char* ini;
    std::int16_t vowelCost;
    bool beep;
    bool letters;
  };
  // A key left out of a case takes its default, 250 or false. Costs up to 65535 are accepted and
  // stored in 16 signed bits, so 65535 itself becomes -1, while 70000 falls back to 250. Text
  // after the digits is dropped, but a value that starts with no digit, such as -5 or an empty
  // one, gives 250.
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
    dir.Write("GYR.INI", c.ini);
    const Settings s = Load();
    EXPECT_EQ(s.VowelCost, c.vowelCost) << c.ini;
    EXPECT_EQ(s.BeepFound, c.beep) << c.ini;
    EXPECT_EQ(s.ShowLetterList, c.letters) << c.ini;
  }
}

TEST_F(SettingsTest, CutsOverlongValuesToTheirBuffers) {
  const std::string longText(200, 'x');
  // The last two values sit on either side of the limit: 79 characters fit an 80-byte buffer
  // whole, and 80 lose their last one.
  dir.Write("GYR.INI", "EnterPEX = " + longText + "\nCommentSpin = " + longText +
                           "\nCommentVowel = " + std::string(79, 'v') +
                           "\nCommentSolve = " + std::string(80, 's') + "\n");
  const Settings s = Load();
  EXPECT_EQ(s.EnterPEX, std::string(127, 'x'));
  EXPECT_EQ(s.CommentSpin, std::string(79, 'x'));
  EXPECT_EQ(s.CommentVowel, std::string(79, 'v'));
  EXPECT_EQ(s.CommentSolve, std::string(79, 's'));
}

// A host whose lookup ignores the size it is given: the door still keeps to it.
class CarelessHost : public testing::TestHost {
 public:
  // Hands back 300 sevens and reports success for any key, so one answer overruns the text, number
  // and flag buffers alike.
  int ReadIniKey(const std::string&, std::string_view, std::string& destination,
                 std::size_t) override {
    destination = std::string(300, '7');
    return 1;
  }
};

TEST(Settings, KeepsToTheBufferSizesWhateverTheHostCopies) {
  CarelessHost host;
  Settings s;
  LoadSettings(host, s);
  EXPECT_EQ(s.EnterPEX.size(), 127u);
  EXPECT_EQ(s.CommentSpin.size(), 79u);
  EXPECT_EQ(s.CommentSolve.size(), 79u);
  // The size of 10 leaves nine sevens, which is above 65535, so the default cost applies.
  EXPECT_EQ(s.VowelCost, 250);  // "777777777": no cost
  EXPECT_TRUE(s.BeepFound);
}

}  // namespace
}  // namespace gyr
