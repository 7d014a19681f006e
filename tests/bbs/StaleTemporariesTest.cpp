#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "bbs/StaleTemporaries.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

// Only files of the pattern a save's temporary file has, and only those past
// the bound, go: a sysop's files and a save still running stay.
TEST(StaleTemporaries, RemovesOnlyOldFilesOfTheTemporaryPattern) {
  testing::TempDir dir;
  const char* stale[] = {"GYR.STF.K1LLED00.TMP", "GYR.STF.ABCDEFGH.TMP"};
  const char* kept[] = {"GYR.STF.RECENT00.TMP", "GYR.STF.lower000.TMP", "GYR.STF.TMP",
                        "GYR.STF.K1LLED0.TMP",  "NOTES.K1LLED00.TMP",   "GYR.STF.K1LLED00.TMPX"};
  for (const char* name : stale) dir.Write(name, "half a save");
  for (const char* name : kept) dir.Write(name, "not ours, or too young");
  std::filesystem::create_directory(dir.File("GYR.STF.FOLDER00.TMP"));
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
  for (const char* name : stale) std::filesystem::last_write_time(dir.File(name), old);
  for (const char* name : kept) {
    if (std::string(name) != "GYR.STF.RECENT00.TMP") {
      std::filesystem::last_write_time(dir.File(name), old);
    }
  }
  // (Windows sets no time on a folder this way; it is refused there as a folder anyway.)
  std::error_code folderTime;
  std::filesystem::last_write_time(dir.File("GYR.STF.FOLDER00.TMP"), old, folderTime);

  EXPECT_EQ(RemoveStaleTemporaries(dir.Path(), "GYR.STF.", ".TMP", 30'000), 2);
  for (const char* name : stale) EXPECT_FALSE(dir.Exists(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(dir.Exists(name)) << name;
  EXPECT_TRUE(dir.Exists("GYR.STF.FOLDER00.TMP"));
  EXPECT_EQ(RemoveStaleTemporaries(dir.File("NONE/"), "GYR.STF.", ".TMP", 30'000), 0);
}

}  // namespace
}  // namespace gyr
