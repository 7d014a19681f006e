/*
 * Checks that the local data folder is LOCALAPPDATA's path, written with forward slashes, with
 * "/Gyrandor" added.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bbs/DataFolder.h"

namespace gyr {
namespace {

TEST(DataFolderWindows, ALocalGamePlaysInTheUsersLocalApplicationData) {
  const char* local = std::getenv("LOCALAPPDATA");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(LocalDataFolder(), std::filesystem::path(local).generic_string() + "/Gyrandor");
}

}  // namespace
}  // namespace gyr
