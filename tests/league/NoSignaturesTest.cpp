// A build without libgcrypt (the ARM builds) keeps the league's commands
// but must never take an unsigned or unverifiable file for a good one.
#include <gtest/gtest.h>

#include "league/Ed25519.h"

namespace gyr::league {
namespace {

TEST(LeagueSignatures, WithoutTheLibraryNothingIsTrusted) {
  if (SignaturesAvailable()) GTEST_SKIP() << "this build has libgcrypt";
  std::string error;
  EXPECT_FALSE(GenerateKeyPair(error));
  EXPECT_NE(error.find("libgcrypt"), std::string::npos);
  EXPECT_FALSE(Sign("x", KeyPair{std::string(32, 'a'), std::string(32, 'b')}, error));
  EXPECT_FALSE(Verify("x", std::string(64, 'c'), std::string(32, 'b')));
}

}  // namespace
}  // namespace gyr::league
