#include <gtest/gtest.h>

#include <string>

#include "ConnectionPeersTest.h"
#include "link/TelnetConnection.h"

namespace gyr {
namespace {

using testing::ReadFor;
using testing::WriteAll;

constexpr char kIac = '\xFF';
constexpr char kSe = '\xF0';
constexpr char kSb = '\xFA';
constexpr char kWill = '\xFB';
constexpr char kWont = '\xFC';
constexpr char kDo = '\xFD';
constexpr char kDont = '\xFE';
constexpr char kEcho = 1;
constexpr char kNaws = 31;
constexpr char kTtype = 24;

std::string Iac(std::initializer_list<char> rest) { return kIac + std::string(rest); }

// The parts one after the other. Appended rather than "a" + Iac(...), which
// GCC 12 wrongly warns of (-Wrestrict).
template <typename... Parts>
std::string Cat(const Parts&... parts) {
  std::string bytes;
  ((bytes += parts), ...);
  return bytes;
}

// Everything the connection hands out until it has count bytes or goes quiet.
std::string ReadData(Connection& connection, std::size_t count, int timeoutMs = 1000) {
  std::string out;
  std::uint8_t buffer[3];  // small, so that handing out in parts is tested too
  while (out.size() < count) {
    const int got = connection.Read(buffer, sizeof buffer, timeoutMs);
    if (got <= 0) break;
    out.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(got));
  }
  return out;
}

TEST(TelnetConnection, RemovesTheCallersCommandsFromTheKeys) {
  struct Case {
    const char* what;
    std::string sent;
    std::string keys;
  };
  const Case cases[] = {
      {"negotiations",
       Cat("a", Iac({kWill, kNaws}), "b", Iac({kDo, kEcho}), "c", Iac({kWont, kTtype}),
           Iac({kDont, kEcho}), "d"),
       "abcd"},
      {"sub-negotiation", Cat("x", Iac({kSb, kNaws, 0, 80, 0, 24}), Iac({kSe}), "y"), "xy"},
      {"escaped IAC inside a sub-negotiation",
       Iac({kSb, kTtype, 0}) + "AN" + Iac({kIac}) + "SI" + Iac({kSe}) + "z", "z"},
      {"two-byte commands",
       Cat("1", Iac({'\xF1'}), Iac({'\xF2'}), Iac({'\xF3'}), Iac({'\xF4'}), Iac({'\xF5'}),
           Iac({'\xF6'}), Iac({'\xF7'}), Iac({'\xF8'}), Iac({'\xF9'}), "2"),
       "12"},
      {"IAC IAC is one 0xFF", Cat("a", Iac({kIac}), "b"),
       "a\xFF"
       "b"},
      // Line ends come through as the client sent them: the host makes one
      // Enter of each, so nothing here may add or drop a byte.
      {"line ends",
       std::string("1\r\n2\r\0"
                   "3\r4\n",
                   10),
       std::string("1\r\n2\r\0"
                   "3\r4\n",
                   10)},
      {"CP437 bytes", "\xB0\xDB\xFE", "\xB0\xDB\xFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pair = testing::StreamSocketPair();
    TelnetConnection connection(pair.door);
    ASSERT_TRUE(WriteAll(pair.peer, c.sent));
    EXPECT_EQ(ReadData(connection, c.keys.size()), c.keys);
    // Nothing more is waiting: no command byte leaked.
    std::uint8_t extra = 0;
    EXPECT_EQ(connection.Read(&extra, 1, 20), 0);
  }
}

TEST(TelnetConnection, DecodesSequencesSplitAcrossSlowWrites) {
  auto pair = testing::StreamSocketPair();
  TelnetConnection connection(pair.door);
  std::uint8_t byte = 0;
  const std::string parts[] = {"k",
                               Iac({}),
                               std::string(1, kSb),
                               std::string("\x1F\0", 2),
                               "\x50",
                               Iac({}),
                               std::string(1, kSe),
                               Iac({}),
                               std::string(1, kIac),
                               Iac({}),
                               std::string(1, kWill),
                               "\x18"};
  std::string keys;
  for (const std::string& part : parts) {
    ASSERT_TRUE(WriteAll(pair.peer, part));
    const int got = connection.Read(&byte, 1, 30);
    ASSERT_GE(got, 0);
    if (got == 1) keys += static_cast<char>(byte);
  }
  ASSERT_TRUE(WriteAll(pair.peer, "m"));
  keys += ReadData(connection, 1);
  EXPECT_EQ(keys, "k\xFFm");
}

TEST(TelnetConnection, WaitsOutTheTimeoutWhenOnlyCommandsCame) {
  auto pair = testing::StreamSocketPair();
  TelnetConnection connection(pair.door);
  ASSERT_TRUE(WriteAll(pair.peer, Iac({'\xF1'}) + Iac({kWill, kNaws})));
  std::uint8_t byte = 0;
  EXPECT_EQ(connection.Read(&byte, 1, 50), 0);
  EXPECT_EQ(connection.Read(&byte, 1, 0), 0);
}

TEST(TelnetConnection, DoublesEveryFFItSends) {
  auto pair = testing::StreamSocketPair();
  TelnetConnection connection(pair.door);
  const std::string text =
      "a\xFF"
      "b\r\n\xFF\xFF";
  ASSERT_TRUE(connection.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  const std::string expected =
      "a\xFF\xFF"
      "b\r\n\xFF\xFF\xFF\xFF";
  EXPECT_EQ(ReadFor(pair.peer, expected.size() + 1, 200), expected);
}

TEST(TelnetConnection, AnswersLateRequestsAsTheBbsDid) {
  auto pair = testing::StreamSocketPair();
  TelnetConnection connection(pair.door);
  // A client asking for server echo again must not be told "won't echo":
  // it would start echoing locally and every key would show twice.
  ASSERT_TRUE(WriteAll(pair.peer, Iac({kDo, kEcho}) + Iac({kWill, kNaws}) + "k"));
  EXPECT_EQ(ReadData(connection, 1), "k");
  const std::string answers = ReadFor(pair.peer, 6, 200);
  EXPECT_EQ(answers, Iac({kWill, kEcho}) + Iac({kDont, kNaws}));
}

TEST(TelnetConnection, APeerThatHangsUpGivesMinusOneAfterItsLastKeys) {
  auto pair = testing::StreamSocketPair();
  TelnetConnection connection(pair.door);
  ASSERT_TRUE(WriteAll(pair.peer, "ok" + Iac({kWill})));  // cut off inside a command
  pair.ClosePeer();
  EXPECT_EQ(ReadData(connection, 2), "ok");
  std::uint8_t byte = 0;
  EXPECT_EQ(connection.Read(&byte, 1, 1000), -1);
  EXPECT_EQ(connection.Read(&byte, 1, 0), -1);
  EXPECT_FALSE(connection.Write(&byte, 1));
}

// Compression was never offered, so a client announcing a compressed stream
// switches nothing: the announcement is dropped and what follows is keys.
TEST(TelnetConnection, AnUnaskedCompressedStreamIsNotInflated) {
  auto pair = testing::StreamSocketPair();
  TelnetConnection connection(pair.door);
  ASSERT_TRUE(WriteAll(pair.peer, Iac({kSb, '\x56'}) + Iac({kSe}) + "plain"));
  std::uint8_t bytes[8] = {};
  EXPECT_EQ(connection.Read(bytes, sizeof bytes, 1000), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 5), "plain");
  EXPECT_TRUE(connection.Write(bytes, 1));
}

}  // namespace
}  // namespace gyr
