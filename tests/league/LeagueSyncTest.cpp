// A member board and a hub in scratch folders, the mailer played by copying
// the attached files from one side's .flo to the other's inbound.
#include <gtest/gtest.h>

#include <fstream>

#include "bbs/PathCalls.h"
#include "league/Ed25519.h"
#include "league/HubMerge.h"
#include "league/LeagueFiles.h"
#include "league/LeagueSync.h"
#include "support/TempDir.h"

namespace gyr::league {
namespace {

// A full round is Queue, Sync, Deliver to the hub, Hub, Deliver back and Sync again. A result
// shows in the board's table only after that last Sync, because the board installs tables from its
// inbound when it runs.
class LeagueRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SignaturesAvailable()) GTEST_SKIP() << "this build has no libgcrypt";
    for (const char* f : {"sys", "keys", "out", "in", "hubsys", "hubout", "hubin", "hub"}) {
      MakeFolders(dir.File(f));
    }
    std::string error;
    boardKey = *GenerateKeyPair(error);
    hubKey = *GenerateKeyPair(error);
    // Key files and settings must be on disk before the configurations are loaded below. The keys
    // get a folder of their own because a PrivateKey under the system folder is refused.
    ASSERT_TRUE(WriteKeyFile(dir.File("keys/board.key"), "", boardKey, error)) << error;
    ASSERT_TRUE(WriteKeyFile(dir.File("keys/hub.key"), "", hubKey, error)) << error;
    dir.Write("sys/GYRLEAGUE.INI",
              "League = fsx\nBoard = ALPHA\nAddress = 21:1/101\n"
              "Hub = 21:1/100\nHubKey = " +
                  ToHex(hubKey.publicKey) + "\nOutbound = " + dir.File("out") + "\nInbound = " +
                  dir.File("in") + "\nPrivateKey = " + dir.File("keys/board.key") + "\n");
    // The Member line ties ALPHA to its address and public key. The hub checks ALPHA's packets
    // against this key, as the board checks tables against HubKey.
    dir.Write("hubsys/GYRLEAGUE.INI",
              "League = fsx\nBoard = HUB\nAddress = 21:1/100\nHub = 21:1/100\nOutbound = " +
                  dir.File("hubout") + "\nInbound = " + dir.File("hubin") + "\nPrivateKey = " +
                  dir.File("keys/hub.key") + "\nHubFolder = " + dir.File("hub") +
                  "\nMember = ALPHA 21:1/101 " + ToHex(boardKey.publicKey) + "\n");
    board = *LoadLeagueConfig(dir.File("sys"), error);
    hub = *LoadLeagueConfig(dir.File("hubsys"), error);
  }

  // What one .flo attaches lands in the other side's inbound.
  int Deliver(const std::string& flo, const std::string& inbound) {
    std::ifstream lines(dir.File(flo));
    std::string line;
    int moved = 0;
    while (std::getline(lines, line)) {
      // Drops the leading ^, which in a .flo asks the mailer to delete the file once it is sent;
      // the removal below plays that part.
      const std::string path = line.substr(1);
      const std::string name = path.substr(path.rfind('/') + 1);
      std::string reason;
      auto bytes = ReadLeagueFile(path, 1 << 20, reason);
      if (!bytes) continue;
      dir.Write(inbound + "/" + name, *bytes);
      RemoveFile(path);
      ++moved;
    }
    // Windows does not normally delete a file that is still open.
    lines.close();
    RemoveFile(dir.File(flo));
    return moved;
  }

  void Queue(std::vector<NewResult> results) {
    ASSERT_TRUE(AppendToQueue(board.systemFolder + kQueueName, "ALPHA", results, log, 1000));
  }

  int Sync() { return SyncBoard(board, log, {}); }
  int Hub() { return RunHub(hub, log, {}); }

  testing::TempDir dir;
  KeyPair boardKey, hubKey;
  LeagueConfig board, hub;
  std::vector<std::string> logged;
  LogLine log = [this](const std::string& line) { logged.push_back(line); };
};

TEST_F(LeagueRun, ResultsReachTheTableAndLeaveTheQueueOnce) {
  Queue({{"ann", "Ann", 900, 100}, {"bob", "Bob", 300, 101}});
  ASSERT_EQ(Sync(), 0);
  // The .flo is named for the address it goes to, net and node as four hex digits each: 1/100
  // gives 0001 and 0064, and the board's own 1/101 gives 00010065.
  ASSERT_EQ(Deliver("out/00010064.flo", "hubin"), 1);
  ASSERT_EQ(Hub(), 0);
  ASSERT_EQ(Deliver("hubout/00010065.flo", "in"), 1);
  // Another result meanwhile: the next packet holds only what the table lacks.
  Queue({{"cy", "Cy", 500, 102}});
  // Installs the table and drops results 1 and 2 from the queue, as the table has ALPHA applied
  // through 2. What stays is Cy's result, numbered 3, for the new packet.
  ASSERT_EQ(Sync(), 0);
  const auto table = InstalledTable(board.systemFolder);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->places.size(), 2u);
  EXPECT_EQ(table->places[0].alias, "Ann");
  EXPECT_EQ(table->boards[0].appliedThrough, 2u);
  std::string reason;
  const auto queue = DecodeQueue(dir.Read("sys/GYRLEAGUE.Q"), "ALPHA", reason);
  ASSERT_TRUE(queue);
  ASSERT_EQ(queue->results.size(), 1u);
  EXPECT_EQ(queue->results[0].sequence, 3u);
  ASSERT_EQ(Deliver("out/00010064.flo", "hubin"), 1);
  ASSERT_EQ(Hub(), 0);
  Deliver("hubout/00010065.flo", "in");
  ASSERT_EQ(Sync(), 0);
  EXPECT_EQ(InstalledTable(board.systemFolder)->places.size(), 3u);
}

// The hub takes numbers it has already applied for old results. Ann and Bob used 1 and 2, so if
// the new queue began at 1 again, Cy's result would be lost and the hub would stay at two places.
TEST_F(LeagueRun, AQueueMadeAgainNumbersOnPastWhatTheHubHas) {
  Queue({{"ann", "Ann", 900, 100}, {"bob", "Bob", 300, 101}});
  Sync();
  Deliver("out/00010064.flo", "hubin");
  Hub();
  Deliver("hubout/00010065.flo", "in");
  ASSERT_EQ(Sync(), 0);
  RemoveFile(dir.File("sys/GYRLEAGUE.Q"));  // the sysop tidied up
  Queue({{"cy", "Cy", 500, 5000}});
  ASSERT_EQ(Sync(), 0);
  Deliver("out/00010064.flo", "hubin");
  ASSERT_EQ(Hub(), 0);
  std::string reason;
  EXPECT_EQ(DecodeHubState(dir.Read("hub/HUB.STATE"), reason)->places.size(), 3u)
      << "the new result was taken for one the hub had";
}

TEST_F(LeagueRun, UnsentPacketIsReplacedNotPiledUp) {
  Queue({{"ann", "Ann", 900, 100}});
  ASSERT_EQ(Sync(), 0);
  Queue({{"bob", "Bob", 300, 101}});
  ASSERT_EQ(Sync(), 0);  // the mailer has not called: the first is still waiting
  // One file moved and two places at the hub: the second packet took the first one's place and
  // carries both results.
  EXPECT_EQ(Deliver("out/00010064.flo", "hubin"), 1);
  ASSERT_EQ(Hub(), 0);
  std::string reason;
  EXPECT_EQ(DecodeHubState(dir.Read("hub/HUB.STATE"), reason)->places.size(), 2u);
}

TEST_F(LeagueRun, BusyFlagKeepsTheResultsQueued) {
  Queue({{"ann", "Ann", 900, 100}});
  dir.Write("out/00010064.bsy", "");
  // A busy outbound is no error: the run returns 0 and leaves the results for a later one.
  ASSERT_EQ(Sync(), 0);
  EXPECT_FALSE(dir.Exists("out/00010064.flo"));
  EXPECT_TRUE(dir.Exists("out/00010064.bsy")) << "the mailer's flag is not ours to remove";
  RemoveFile(dir.File("out/00010064.bsy"));
  ASSERT_EQ(Sync(), 0);
  EXPECT_TRUE(dir.Exists("out/00010064.flo"));
  EXPECT_FALSE(dir.Exists("out/00010064.bsy"));
}

TEST_F(LeagueRun, BadPacketsAreMovedAsideAndNothingApplied) {
  Queue({{"ann", "Ann", 900, 100}});
  ASSERT_EQ(Sync(), 0);
  const std::string flo = dir.Read("out/00010064.flo");
  // The .flo names the packet in sys/LEAGUE. Twenty characters take the name without the line
  // feed, as in ALPHA-1767225300.glp: 6 for "ALPHA-", 10 digits and 4 for the ending.
  const std::string packet = dir.Read("out/../sys/LEAGUE/" + flo.substr(flo.rfind('/') + 1, 20));
  ASSERT_FALSE(packet.empty());
  std::string error;
  const KeyPair stranger = *GenerateKeyPair(error);
  // Signs the body anew, so that the signature fits the bytes and the refusal must come from the
  // league, the board or the key.
  auto resigned = [&](std::string body, const KeyPair& key) {
    return SignedFile(body, *Sign(body, key, error));
  };
  const std::string body = SplitSigned(packet)->body;
  auto swap = [&](const std::string& from, const std::string& to) {
    std::string s = body;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // changed.glp puts the old signature line, the rest of the packet after its body, under a score
  // turned from 900 into 990. forged.glp is the reverse: unchanged bytes signed with a key that is
  // not ALPHA's.
  const struct {
    const char* name;
    std::string bytes;
    const char* logged;
  } cases[] = {
      {"forged.glp", resigned(body, stranger), "bad signature"},
      {"other.glp", resigned(swap("league fsx", "league other"), boardKey), "another league"},
      {"unknown.glp", resigned(swap("board ALPHA", "board OMEGA"), stranger), "unknown board"},
      {"cut.glp", packet.substr(0, packet.size() / 2), "garbage or truncated"},
      {"garbage.glp", std::string(300, '\x7f'), "garbage or truncated"},
      {"changed.glp", swap("900", "990") + packet.substr(body.size()), "bad signature"},
  };
  for (const auto& c : cases) dir.Write("hubin/" + std::string(c.name), c.bytes);
  ASSERT_EQ(Hub(), 0);
  for (const auto& c : cases) {
    EXPECT_FALSE(dir.Exists("hubin/" + std::string(c.name))) << c.name;
    EXPECT_TRUE(dir.Exists("hub/BAD/" + std::string(c.name))) << c.name;
    const bool said = std::any_of(logged.begin(), logged.end(), [&](const std::string& l) {
      return l.find(c.name) != std::string::npos && l.find(c.logged) != std::string::npos;
    });
    EXPECT_TRUE(said) << c.name << " not logged as " << c.logged;
  }
  std::string reason;
  EXPECT_TRUE(DecodeHubState(dir.Read("hub/HUB.STATE"), reason)->places.empty());
  // The good one, then the same again: the second is a replay.
  Deliver("out/00010064.flo", "hubin");
  // Copied before the hub runs, to a place outside its inbound. It comes back under another name,
  // so the replay must be known by its content.
  dir.Write("keep.glp", dir.Read("hubin/" + flo.substr(flo.rfind('/') + 1, 20)));
  ASSERT_EQ(Hub(), 0);
  dir.Write("hubin/again.glp", dir.Read("keep.glp"));
  ASSERT_EQ(Hub(), 0);
  EXPECT_TRUE(dir.Exists("hub/BAD/again.glp"));
  EXPECT_EQ(DecodeHubState(dir.Read("hub/HUB.STATE"), reason)->places.size(), 1u);
}

TEST_F(LeagueRun, OldOrForeignTablesAreNotInstalled) {
  Queue({{"ann", "Ann", 900, 100}});
  Sync();
  Deliver("out/00010064.flo", "hubin");
  Hub();
  Deliver("hubout/00010065.flo", "in");
  std::string first;
  // Whatever .glt was delivered is kept now, before Sync handles the inbound, to come back later
  // as the old table.
  for (const auto& name : FilesEndingWith(dir.File("in"), ".glt")) first = dir.Read("in/" + name);
  ASSERT_EQ(Sync(), 0);
  Queue({{"bob", "Bob", 1900, 100}});
  Sync();
  Deliver("out/00010064.flo", "hubin");
  Hub();
  Deliver("hubout/00010065.flo", "in");
  ASSERT_EQ(Sync(), 0);
  ASSERT_EQ(InstalledTable(board.systemFolder)->sequence, 2u);
  const std::string installed = dir.Read("sys/GYRLEAGUE.TBL");
  std::string error;
  Table forged = *ParseTableBody(SplitSigned(installed)->body, error);
  // Newer than the installed 2, so the number gives no ground to refuse it; the signature below is
  // made with the board's key instead of the hub's.
  forged.sequence = 9;
  forged.places[0].score = 99999;
  const std::string forgedBody = TableBody(forged);
  // The hub's signature on this one is good, but its sequence lies behind the installed 2.
  dir.Write("in/old.glt", first);
  dir.Write("in/forged.glt", SignedFile(forgedBody, *Sign(forgedBody, boardKey, error)));
  dir.Write("in/cut.glt", installed.substr(0, 100));
  ASSERT_EQ(Sync(), 0);
  EXPECT_EQ(dir.Read("sys/GYRLEAGUE.TBL"), installed);
  for (const char* name : {"old.glt", "forged.glt", "cut.glt"}) {
    EXPECT_TRUE(dir.Exists("sys/LEAGUE/BAD/" + std::string(name))) << name;
  }
}

TEST_F(LeagueRun, SettingsNamingAKeyInTheSystemFolderAreRefused) {
  std::string ini = dir.Read("sys/GYRLEAGUE.INI");
  ini.replace(ini.find("PrivateKey = "), std::string::npos,
              "PrivateKey = " + dir.File("sys/sub/board.key") + "\n");
  // A folder deeper down counts as the system folder too. No key is put there, so the message
  // checked below shows that the place is refused, not a missing file.
  MakeFolders(dir.File("sys/sub"));
  dir.Write("sys/GYRLEAGUE.INI", ini);
  std::string error;
  EXPECT_FALSE(LoadLeagueConfig(dir.File("sys"), error));
  EXPECT_NE(error.find("must not lie in the system folder"), std::string::npos) << error;
}

TEST(LeagueKeys, TheKeyFileIsOutsideTheSystemFolderAndNeverOverwritten) {
  if (!SignaturesAvailable()) GTEST_SKIP() << "this build has no libgcrypt";
  testing::TempDir dir;
  std::string error;
  const KeyPair key = *GenerateKeyPair(error);
  // The second argument names the system folder, and k lies right inside it. The refusal must
  // leave no file behind.
  EXPECT_FALSE(WriteKeyFile(dir.File("k"), dir.Path(), key, error));
  EXPECT_NE(error.find("system folder"), std::string::npos);
  EXPECT_FALSE(dir.Exists("k"));
  ASSERT_TRUE(WriteKeyFile(dir.File("k"), "", key, error)) << error;
  const auto loaded = LoadKeyFile(dir.File("k"), error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->secret, key.secret);
  EXPECT_EQ(loaded->publicKey, key.publicKey);
  // Even the same key is refused: that the file exists is enough.
  EXPECT_FALSE(WriteKeyFile(dir.File("k"), "", key, error)) << "never overwritten";
  EXPECT_EQ(LoadKeyFile(dir.File("k"), error)->secret, key.secret);
}

}  // namespace
}  // namespace gyr::league
