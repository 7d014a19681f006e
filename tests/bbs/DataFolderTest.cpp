/*
 * Checks how the player's data folder is chosen and filled from the sample data, how that sample
 * data is found, and how a folder named for the system is checked. Temporary folders stand in for
 * the home and the installed tree, and FillDataFolder runs twice on one folder to show what a
 * later start does to files already there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bbs/DataFolder.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

TEST(DataFolder, FillsTheFolderOnceAndKeepsThePlayersFiles) {
  testing::TempDir sample;
  sample.Write("GYR.INI", "CostVowel = 250\r\n");
  sample.Write("GYR.WRD", "TEST\r\nA PUZZLE\r\n");
  testing::TempDir home;
  const std::string folder = UserDataFolder(nullptr, home.Path().c_str());
  // Path() already ends in a slash, so the result must not gain a second one.
  EXPECT_EQ(folder, home.Path() + ".local/share/gyrandor");

  auto filled = FillDataFolder(folder, sample.Path());
  ASSERT_TRUE(filled) << filled.Error();
  EXPECT_EQ(home.Read(".local/share/gyrandor/GYR.WRD"), "TEST\r\nA PUZZLE\r\n");

  // The player's edits survive, a file they deleted comes back, nothing else is copied.
  home.Write(".local/share/gyrandor/GYR.INI", "CostVowel = 100\r\n");
  std::filesystem::remove(folder + "/GYR.WRD");
  filled = FillDataFolder(folder, sample.Path());
  ASSERT_TRUE(filled) << filled.Error();
  EXPECT_EQ(home.Read(".local/share/gyrandor/GYR.INI"), "CostVowel = 100\r\n");
  EXPECT_TRUE(home.Exists(".local/share/gyrandor/GYR.WRD"));
  EXPECT_FALSE(home.Exists(".local/share/gyrandor/GYR.WRD.part"));
  // Copying goes one way: the sample still says 250 although the player's file now says 100.
  EXPECT_EQ(sample.Read("GYR.INI"), "CostVowel = 250\r\n");

  // The first argument counts only when it is an absolute path. A relative or null one gives way
  // to .local/share under the second, and with neither the result is empty.
  EXPECT_EQ(UserDataFolder("/data", "/home/x"), "/data/gyrandor");
  EXPECT_EQ(UserDataFolder("relative", "/home/x"), "/home/x/.local/share/gyrandor");
  EXPECT_EQ(UserDataFolder(nullptr, nullptr), "");

  // The player's folder is already complete here, yet an unreadable sample folder is still
  // reported as an error.
  filled = FillDataFolder(folder, sample.File("missing"));
  ASSERT_FALSE(filled);
  EXPECT_NE(filled.Error().find("cannot read the sample data"), std::string::npos);
}

TEST(DataFolder, FindsTheSampleDataAndChecksFolders) {
  testing::TempDir tree;
  std::filesystem::create_directories(tree.File("share/gyrandor"));
  std::filesystem::create_directories(tree.File("bin"));
  tree.Write("share/gyrandor/GYR.INI", "");
  tree.Write("bin/gyrandor", "");
  // The program's own place is tried first: from bin/gyrandor the search goes to share/gyrandor
  // next to bin. The second argument is the fallback, used by the next check, where nothing lies
  // near the program.
  EXPECT_EQ(FindSampleData(tree.File("bin/gyrandor"), "/nowhere"), tree.Path() + "share/gyrandor");
  EXPECT_EQ(FindSampleData("/nowhere/bin/gyrandor", GYR_SOURCE_DIR "/data"),
            std::string(GYR_SOURCE_DIR "/data"));
  EXPECT_FALSE(FindSampleData("/nowhere/bin/gyrandor", "/nowhere"));

  const auto share = CheckSystemFolder(tree.File("share"));
  ASSERT_TRUE(share) << share.Error();
  // The folder comes back with a closing slash.
  EXPECT_EQ(*share, tree.Path() + "share/");
  const auto absent = CheckSystemFolder(tree.File("absent"));
  ASSERT_FALSE(absent);
  EXPECT_NE(absent.Error().find("does not exist"), std::string::npos);
  const auto file = CheckSystemFolder(tree.File("bin/gyrandor"));
  ASSERT_FALSE(file);
  EXPECT_NE(file.Error().find("not a folder"), std::string::npos);
}

}  // namespace
}  // namespace gyr
