// The league's files are the same bytes on every platform: from fixed keys
// and fixed results, two boards' syncs into their BSO outbounds and the
// hub's merge make exactly the packets, .flo lines and table stored in
// tests/league/golden/. Ed25519 signatures are deterministic, so the signed
// files are fixed too. A board of another platform that made other bytes
// (a line end, a number's form, a sort order) would be refused by the hub.
//
// GYR_UPDATE_GOLDEN=1 writes the files instead, after a change of format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bbs/PathCalls.h"
#include "league/Ed25519.h"
#include "league/LeagueFiles.h"
#include "league/LeagueFormat.h"
#include "league/LeagueSync.h"
#include "support/ScreenFixture.h"
#include "support/TempDir.h"

namespace gyr::league {
namespace {

// The key pairs of RFC 8032's first three Ed25519 test vectors.
struct FixedKey {
  const char* secret;
  const char* publicKey;
};
constexpr FixedKey kAlphaKey{"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
                             "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"};
constexpr FixedKey kBetaKey{"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
                            "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c"};
constexpr FixedKey kHubKey{"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
                           "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025"};

constexpr std::int64_t kSyncTime = 1'767'225'600;  // 2026-01-01 00:00 UTC
constexpr std::int64_t kHubTime = 1'767'229'200;

KeyPair Pair(const FixedKey& key) { return {*FromHex(key.secret), *FromHex(key.publicKey)}; }

std::string GoldenPath(const std::string& name) {
  return testing::ScreenFixture::SourcePath("league/golden/" + name);
}

// The bytes of a golden file compared with what was made, or written over
// it when GYR_UPDATE_GOLDEN is set.
void ExpectGolden(const std::string& name, const std::string& made) {
  std::string reason;
  if (std::getenv("GYR_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(ReplaceLeagueFile(GoldenPath(name), made, reason)) << reason;
    return;
  }
  const auto golden = ReadLeagueFile(GoldenPath(name), 1 << 20, reason);
  ASSERT_TRUE(golden) << reason;
  EXPECT_EQ(made, *golden) << name << " differs from the stored bytes";
}

// A .flo names files by their full path, which is the test's scratch folder:
// that part is written as "@" in the golden files.
std::string WithoutFolder(std::string text, const std::string& folder) {
  for (auto at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
    text.replace(at, folder.size(), "@/");
  }
  return text;
}

class LeagueBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SignaturesAvailable()) GTEST_SKIP() << "this build has no libgcrypt";
    root = WithSlash(RealPath(dir.Path()));
    ASSERT_FALSE(root.empty());
    for (const char* f : {"keys", "alpha", "alphaout", "alphain", "beta", "betaout", "betain",
                          "hubsys", "hubout", "hubin", "hub"}) {
      ASSERT_EQ(MakeFolders(root + f), 0) << f;
    }
    std::string error;
    ASSERT_TRUE(WriteKeyFile(root + "keys/alpha.key", "", Pair(kAlphaKey), error)) << error;
    ASSERT_TRUE(WriteKeyFile(root + "keys/beta.key", "", Pair(kBetaKey), error)) << error;
    ASSERT_TRUE(WriteKeyFile(root + "keys/hub.key", "", Pair(kHubKey), error)) << error;
    const auto member = [&](const char* board, const char* address) {
      const std::string folder = root + Lower(board);
      dir.Write(Lower(board) + "/GYRLEAGUE.INI",
                std::string("League = fsx\nBoard = ") + board + "\nAddress = " + address +
                    "\nHub = 21:1/100\nHubKey = " + kHubKey.publicKey + "\nOutbound = " + folder +
                    "out\nInbound = " + folder + "in\nPrivateKey = " + root + "keys/" +
                    Lower(board) + ".key\n");
      return *LoadLeagueConfig(folder, error);
    };
    alpha = member("ALPHA", "21:1/101");
    beta = member("BETA", "21:1/102");
    dir.Write("hubsys/GYRLEAGUE.INI",
              "League = fsx\nBoard = HUB\nAddress = 21:1/100\nHub = 21:1/100\nOutbound = " + root +
                  "hubout\nInbound = " + root + "hubin\nPrivateKey = " + root +
                  "keys/hub.key\nHubFolder = " + root + "hub\nMember = ALPHA 21:1/101 " +
                  kAlphaKey.publicKey + "\nMember = BETA 21:1/102 " + kBetaKey.publicKey + "\n");
    hub = *LoadLeagueConfig(root + "hubsys", error);
  }

  static std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return text;
  }

  // What a .flo attaches lands in the other side's inbound.
  void Deliver(const std::string& flo, const std::string& inbound) {
    std::string reason;
    const auto lines = ReadLeagueFile(flo, 1 << 20, reason);
    ASSERT_TRUE(lines) << reason;
    std::size_t start = 0;
    for (auto end = lines->find('\n'); end != std::string::npos;
         start = end + 1, end = lines->find('\n', start)) {
      const std::string path = lines->substr(start + 1, end - start - 1);  // after the '^'
      const auto bytes = ReadLeagueFile(path, 1 << 20, reason);
      ASSERT_TRUE(bytes) << reason;
      ASSERT_TRUE(ReplaceLeagueFile(inbound + path.substr(path.rfind('/') + 1), *bytes, reason));
      RemoveFile(path);
    }
    RemoveFile(flo);
  }

  testing::TempDir dir;
  std::string root;
  LeagueConfig alpha, beta, hub;
  std::vector<std::string> logged;
  LogLine log = [this](const std::string& line) { logged.push_back(line); };
};

TEST_F(LeagueBytes, BoardsAndHubMakeTheStoredBytes) {
  // Ties on score and on time, a name with a blank and one of 24 letters,
  // so that the order and every field's form are in the bytes.
  ASSERT_TRUE(AppendToQueue(alpha.systemFolder + kQueueName, "ALPHA",
                            {{"ann", "Ann", 900, kSyncTime - 300},
                             {"bob smith", "Bob Smith", 450, kSyncTime - 200},
                             {"cy", "Cy", 450, kSyncTime - 200}},
                            log, 1000));
  ASSERT_TRUE(AppendToQueue(beta.systemFolder + kQueueName, "BETA",
                            {{"dee", "Dee", 900, kSyncTime - 300},
                             {"abcdefghijklmnopqrstuvwx", "Abcdefghijklmnopqrstuvwx", 12, 0}},
                            log, 1000));
  ASSERT_EQ(SyncBoard(alpha, log, {kSyncTime, 1000}), 0);
  ASSERT_EQ(SyncBoard(beta, log, {kSyncTime, 1000}), 0);

  // The packets are numbered from the first result's time, which is fixed.
  ExpectGolden("ALPHA.glp", dir.Read("alpha/LEAGUE/ALPHA-1767225300.glp"));
  ExpectGolden("BETA.glp", dir.Read("beta/LEAGUE/BETA-1767225300.glp"));
  ExpectGolden("alpha-to-hub.flo", WithoutFolder(dir.Read("alphaout/00010064.flo"), root));
  EXPECT_FALSE(dir.Exists("alphaout/00010064.bsy")) << "the busy flag is left behind";

  Deliver(root + "alphaout/00010064.flo", root + "hubin/");
  Deliver(root + "betaout/00010064.flo", root + "hubin/");
  ASSERT_EQ(RunHub(hub, log, {kHubTime, 1000}), 0);
  const std::string table = dir.Read("hub/OUT/fsx-ALPHA-0000000001.glt");
  ExpectGolden("fsx-0000000001.glt", table);
  EXPECT_EQ(dir.Read("hub/OUT/fsx-BETA-0000000001.glt"), table);
  ExpectGolden("hub-to-alpha.flo", WithoutFolder(dir.Read("hubout/00010065.flo"), root));

  // The board installs the table as it came, byte for byte.
  Deliver(root + "hubout/00010065.flo", root + "alphain/");
  ASSERT_EQ(SyncBoard(alpha, log, {kSyncTime + 7200, 1000}), 0);
  EXPECT_EQ(dir.Read("alpha/GYRLEAGUE.TBL"), table);
  EXPECT_EQ(InstalledTable(alpha.systemFolder)->places.size(), 5u);
}

// A key made on this platform signs, its signature verifies, and a changed
// byte or another key fails: libgcrypt's own random source works here.
TEST(LeagueKeygen, AKeyMadeHereSignsAndVerifies) {
  if (!SignaturesAvailable()) GTEST_SKIP() << "this build has no libgcrypt";
  std::string error;
  const auto key = GenerateKeyPair(error);
  ASSERT_TRUE(key) << error;
  const auto other = GenerateKeyPair(error);
  ASSERT_TRUE(other) << error;
  EXPECT_NE(key->secret, other->secret);
  const std::string message = "league fsx\nboard ALPHA\n";
  const auto signature = Sign(message, *key, error);
  ASSERT_TRUE(signature) << error;
  EXPECT_TRUE(Verify(message, *signature, key->publicKey));
  EXPECT_FALSE(Verify("league fsx\nboard ALPHB\n", *signature, key->publicKey));
  EXPECT_FALSE(Verify(message, *signature, other->publicKey));
  // Written and read back as the commands do.
  testing::TempDir dir;
  ASSERT_TRUE(WriteKeyFile(dir.File("board.key"), "", *key, error)) << error;
  const auto loaded = LoadKeyFile(dir.File("board.key"), error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_TRUE(Verify(message, *Sign(message, *loaded, error), key->publicKey));
  // The fixed pair's public key is the one the test vector gives.
  const auto fixed = Sign(message, Pair(kAlphaKey), error);
  EXPECT_TRUE(fixed) << error << ": the fixed secret and public key do not match";
}

}  // namespace
}  // namespace gyr::league
