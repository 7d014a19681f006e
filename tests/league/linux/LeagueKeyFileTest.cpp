// The private key's file on Linux: mode 0600 whatever the umask, refused
// when others may read it, never read through a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "league/Ed25519.h"
#include "league/LeagueConfig.h"
#include "support/TempDir.h"

namespace gyr::league {
namespace {

TEST(LeagueKeyFile, IsMode600AndRefusedWhenOthersMayReadIt) {
  if (!SignaturesAvailable()) GTEST_SKIP() << "this build has no libgcrypt";
  testing::TempDir dir;
  std::string error;
  const KeyPair key = *GenerateKeyPair(error);
  const mode_t umask = ::umask(0);  // a umask that would leave the file open to all
  const bool written = WriteKeyFile(dir.File("k"), "", key, error);
  ::umask(umask);
  ASSERT_TRUE(written) << error;
  struct stat status {};
  ::stat(dir.File("k").c_str(), &status);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  for (const mode_t mode : {0640, 0604, 0660}) {
    ::chmod(dir.File("k").c_str(), mode);
    EXPECT_FALSE(LoadKeyFile(dir.File("k"), error)) << std::oct << mode;
    EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
  }
  ::chmod(dir.File("k").c_str(), 0600);
  ASSERT_TRUE(LoadKeyFile(dir.File("k"), error)) << error;
  ::symlink(dir.File("k").c_str(), dir.File("link").c_str());
  EXPECT_FALSE(LoadKeyFile(dir.File("link"), error)) << "a link is not followed";
}

}  // namespace
}  // namespace gyr::league
