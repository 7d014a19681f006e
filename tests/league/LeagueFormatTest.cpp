/*
 * Pins the text form of the league's packets and tables and the signatures over it. Two sample
 * builders feed the tests: a body is written, parsed and written again, then spoilt in one place
 * and expected to be refused. The signature tests work on the same packet body, first as a plain
 * split of body and signature line, then with real keys. The tests share no state, and the one
 * that makes keys skips itself without libgcrypt.
 */
#include <gtest/gtest.h>

#include "league/Ed25519.h"
#include "league/LeagueFormat.h"

namespace gyr::league {
namespace {

// The second alias holds an escape sequence and a byte that is not valid UTF-8, to show that names
// survive as hex. The explicit length 7 counts B, ESC, [, 2, J, x and 0xff, written as
// 421b5b324a78ff.
Packet SamplePacket() {
  Packet p{"fsx", "ALPHA", 7, {}};
  p.results.push_back({"ALPHA", 3, 4200, 1798000000, "ann", "Ann"});
  p.results.push_back({"ALPHA", 4, 100, 1798000100, "bob", std::string("B\x1b[2Jx\xff", 7)});
  return p;
}

// Rows stand in the order the parser demands: ALPHA before BETA, 4200 before 100. BETA is at 0
// with no best place, which covers the optional field.
Table SampleTable() {
  Table t{"fsx", 12, 1798000200, {}, {}};
  t.boards.push_back({"ALPHA", 4, Place{4200, "ALPHA", "Ann", 1798000000, 3}});
  t.boards.push_back({"BETA", 0, std::nullopt});
  t.places.push_back({4200, "ALPHA", "Ann", 1798000000, 3});
  t.places.push_back({100, "ALPHA", "bob", 1798000100, 4});
  return t;
}

TEST(LeagueFormat, PacketAndTableReadBackAsWritten) {
  std::string reason;
  const std::string packetBody = PacketBody(SamplePacket());
  EXPECT_EQ(packetBody,
            "gyrandor-league-packet 1\nleague fsx\nboard ALPHA\npacket 7\n"
            "result 3 4200 1798000000 616e6e 416e6e\n"
            "result 4 100 1798000100 626f62 421b5b324a78ff\nend 2\n");
  const auto packet = ParsePacketBody(packetBody, reason);
  ASSERT_TRUE(packet) << reason;
  EXPECT_EQ(PacketBody(*packet), packetBody);
  EXPECT_EQ(packet->results[1].alias, std::string("B\x1b[2Jx\xff", 7));

  const std::string tableBody = TableBody(SampleTable());
  const auto table = ParseTableBody(tableBody, reason);
  ASSERT_TRUE(table) << reason;
  EXPECT_EQ(TableBody(*table), tableBody);
  EXPECT_FALSE(table->boards[1].best);
  EXPECT_EQ(table->places[0].board, "ALPHA");
}

// Every other spelling of the same content is refused: the signed bytes
// have one form only, so two readers never disagree about what was signed.
TEST(LeagueFormat, RefusesWhatIsNotCanonical) {
  const std::string good = PacketBody(SamplePacket());
  // Changes the first match only. The text must occur in the packet, or find gives npos and
  // replace throws.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Cutting at 70 bytes ends right after "result 3 4200": the four lines before it take 57 bytes
  // and this part 13. Fifty-two hex digits are a well-formed alias of 26 bytes, so its length is
  // what fails, and 4294967296 is 2^32, one past the largest 32-bit score.
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"leading zero", replaced("packet 7", "packet 07")},
      {"capital hex", replaced("616e6e 416e6e", "616E6E 416e6e")},
      {"plus sign", replaced("result 3 4200", "result 3 +4200")},
      {"two blanks", replaced("result 3 4200", "result 3  4200")},
      {"CR LF", replaced("league fsx\n", "league fsx\r\n")},
      {"end line missing", good.substr(0, good.rfind("end"))},
      {"end count wrong", replaced("end 2", "end 3")},
      {"cut mid line", good.substr(0, 70)},
      {"no final line feed", good.substr(0, good.size() - 1)},
      {"bad board name", replaced("board ALPHA", "board AL/PHA")},
      {"alias too long", replaced("416e6e\n", std::string(52, 'a') + "\n")},
      {"result 0", replaced("result 3 ", "result 0 ")},
      {"score past 32 bits", replaced("4200", "4294967296")},
      {"a table", TableBody(SampleTable())},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a reason left by the one before cannot pass the check below.
    std::string reason;
    EXPECT_FALSE(ParsePacketBody(c.body, reason)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
  }
}

TEST(LeagueFormat, RefusesTablesOutOfOrderOrTooLong) {
  Table swapped = SampleTable();
  std::swap(swapped.places[0], swapped.places[1]);
  Table boards = SampleTable();
  std::swap(boards.boards[0], boards.boards[1]);
  // The scores run down from 1000 to 990, so a wrong order is not what gets this table refused.
  Table eleven = SampleTable();
  eleven.places.clear();
  for (std::uint32_t i = 0; i < 11; ++i)
    eleven.places.push_back({1000 - i, "ALPHA", "a", 0, i + 1});
  std::string reason;
  EXPECT_FALSE(ParseTableBody(TableBody(swapped), reason));
  EXPECT_FALSE(ParseTableBody(TableBody(boards), reason));
  EXPECT_FALSE(ParseTableBody(TableBody(eleven), reason));
  const std::string body = TableBody(SampleTable());
  EXPECT_FALSE(ParseTableBody(body.substr(0, body.rfind("place")), reason)) << "truncated";
}

TEST(LeagueFormat, SignatureLineSplitsOffExactly) {
  const std::string body = PacketBody(SamplePacket());
  // Not a real signature: splitting looks at the form alone, and Verify is a separate step.
  const std::string signature(kSignatureSize, '\x5a');
  const auto parts = SplitSigned(SignedFile(body, signature));
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->body, body);
  EXPECT_EQ(parts->signature, signature);
  const std::string file = SignedFile(body, signature);
  EXPECT_FALSE(SplitSigned(file.substr(0, file.size() - 1)));
  EXPECT_FALSE(SplitSigned(file + "\n"));
  EXPECT_FALSE(SplitSigned(body));
}

TEST(LeagueSignatures, GoodOnlyForTheSameBytesAndKey) {
  if (!SignaturesAvailable()) GTEST_SKIP() << "this build has no libgcrypt";
  std::string error;
  const auto key = GenerateKeyPair(error);
  const auto other = GenerateKeyPair(error);
  ASSERT_TRUE(key && other) << error;
  EXPECT_EQ(key->secret.size(), 32u);
  EXPECT_EQ(key->publicKey.size(), 32u);
  const std::string body = PacketBody(SamplePacket());
  const auto signature = Sign(body, *key, error);
  ASSERT_TRUE(signature) << error;
  ASSERT_EQ(signature->size(), kSignatureSize);
  EXPECT_EQ(Sign(body, *key, error), signature) << "Ed25519 signs deterministically";
  EXPECT_TRUE(Verify(body, *signature, key->publicKey));
  EXPECT_FALSE(Verify(body, *signature, other->publicKey));
  std::string changed = body;
  // The score 4200 becomes 5200, still a well-formed body.
  changed[changed.find("4200")] = '5';
  EXPECT_FALSE(Verify(changed, *signature, key->publicKey));
  std::string flipped = *signature;
  flipped[10] ^= 1;
  EXPECT_FALSE(Verify(body, flipped, key->publicKey));
  EXPECT_FALSE(Verify(body, signature->substr(1), key->publicKey));
  // A day's packet of a busy board is larger than 64 KiB.
  const std::string large(200'000, 'r');
  const auto largeSignature = Sign(large, *key, error);
  ASSERT_TRUE(largeSignature) << error;
  EXPECT_TRUE(Verify(large, *largeSignature, key->publicKey));
  // All letters are alike, so only the length tells this text from the signed one.
  EXPECT_FALSE(Verify(large.substr(1), *largeSignature, key->publicKey));
  // A key pair whose halves do not belong together never signs.
  EXPECT_FALSE(Sign(body, KeyPair{key->secret, other->publicKey}, error));
}

}  // namespace
}  // namespace gyr::league
