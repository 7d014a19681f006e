/*
 * Feeds byte streams and local requests to a TelnetCodec and compares, as text, what it reports
 * back. A Recorder passed to the codec takes its callbacks and appends them to strings, so a whole
 * exchange is checked with a few string compares. The table of cases covers receiving, with a
 * fresh codec for each case and the reads of a case sharing one. The tests after it cover an
 * overlong sub-negotiation, sending, requests made by this end, and the terminal type.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "telnet/TelnetCodec.h"

namespace gyr {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The space goes before each byte but the first, as the text is empty only then. Four chars hold
// the longest piece: a space, two digits and the closing NUL.
std::string Hex(std::span<const std::uint8_t> bytes) {
  std::string text;
  char digits[4];
  for (const std::uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%s%02x", text.empty() ? "" : " ", byte);
    text += digits;
  }
  return text;
}

// Writes every event as a line, data and line bytes in hex.
class Recorder : public TelnetEvents {
 public:
  // Each call ends with a space, so neighbouring calls run together: "61 ff 62 " reads the same
  // whether the bytes came in one call or three. A call with no bytes would still add a space and
  // show up in the compare.
  void OnData(std::span<const std::uint8_t> bytes) override { data += Hex(bytes) + " "; }
  void OnSend(std::span<const std::uint8_t> bytes) override { sent += Hex(bytes) + " "; }
  // The verb is written as its number on the line: 251 WILL, 252 WONT, 253 DO, 254 DONT. The
  // peer's WILL for option 3 gives "251:3 ".
  void OnOption(TelnetVerb verb, std::uint8_t option) override {
    events += std::to_string(static_cast<int>(verb)) + ":" + std::to_string(option) + " ";
  }
  void OnSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> bytes) override {
    events += "sb" + std::to_string(option) + "[" + Hex(bytes) + "] ";
  }
  void OnCommand(std::uint8_t command) override { events += "iac" + std::to_string(command) + " "; }
  // Only the count is kept, so the wording of a warning can change without breaking a test.
  void OnWarning(std::string_view) override { ++warnings; }

  std::string data, sent, events;
  int warnings = 0;
};

// The first flag lets this end turn the option on, the second lets the peer. For echo that means
// DO is answered with WILL (ff fb 01), but WILL with DONT (ff fe 01).
constexpr TelnetOptionPolicy kDoorOptions[] = {{telnet::kEcho, true, false},
                                               {telnet::kSuppressGoAhead, true, true},
                                               {telnet::kBinary, true, true}};

struct Case {
  // Becomes the last part of the test's name, so gtest needs it unique and free of spaces and
  // punctuation.
  const char* name;
  std::vector<std::string> reads;  // each one Receive
  const char* data;
  const char* sent;
  const char* events;
  int warnings = 0;
};

class TelnetCodecReceive : public testing::TestWithParam<Case> {};

TEST_P(TelnetCodecReceive, DecodesAndAnswers) {
  const Case& c = GetParam();
  Recorder recorder;
  TelnetCodec codec(kDoorOptions, recorder);
  // One codec takes all the reads, so a state left open by one read must carry into the next:
  // "a\xff", "\xff", "b" has to give 61 ff 62.
  for (const std::string& read : c.reads) codec.Receive(Bytes(read));
  EXPECT_EQ(recorder.data, c.data);
  EXPECT_EQ(recorder.sent, c.sent);
  EXPECT_EQ(recorder.events, c.events);
  EXPECT_EQ(recorder.warnings, c.warnings);
}

// Some literals are cut in two because a hex escape runs on as long as hex digits follow: "\xff"
// and "b" written together would be one escape, too big for a char. In the sent column, fd and fb
// agree to an option while fe and fc refuse it or turn it off.
INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetCodecReceive,
    testing::Values(Case{"PlainData", {"ab\r\n"}, "61 62 0d 0a ", "", ""},
                    Case{"EscapedIac",
                         {"a\xff\xff"
                          "b"},
                         "61 ff 62 ",
                         "",
                         ""},
                    Case{"IacSplitAcrossReads", {"a\xff", "\xff", "b"}, "61 ff 62 ", "", ""},
                    // The client offers to suppress go-ahead: agreed once, not again.
                    Case{"AgreedOption", {"\xff\xfb\x03\xff\xfb\x03"}, "", "ff fd 03 ", "251:3 "},
                    // Echo at the client's end would double every key: refused.
                    Case{"RefusedOption", {"\xff\xfb\x01"}, "", "ff fe 01 ", ""},
                    Case{"UnknownOptionAsked", {"\xff\xfd\x05"}, "", "ff fc 05 ", ""},
                    Case{"OurEchoTurnedOnAndOff",
                         {"\xff\xfd\x01", "\xff\xfe\x01"},
                         "",
                         "ff fb 01 ff fc 01 ",
                         "253:1 254:1 "},
                    Case{"OffWhenAlreadyOff", {"\xff\xfc\x01\xff\xfe\x00"}, "", "", ""},
                    Case{"NegotiationSplit",
                         {"\xff", "\xfb",
                          "\x03"
                          "x"},
                         "78 ",
                         "ff fd 03 ",
                         "251:3 "},
                    Case{"Commands",
                         {"\xff\xf1\xff\xf9"
                          "a\xff\x07"},
                         "61 ",
                         "",
                         "iac241 iac249 iac7 "},
                    Case{"WindowSize",
                         {"\xff\xfa\x1f", std::string("\x00\x50\x00\x18", 4),
                          "\xff\xf0"
                          "z"},
                         "7a ",
                         "",
                         "sb31[00 50 00 18] "},
                    Case{"SubnegotiationWithEscapedIac",
                         {"\xff\xfa\x18"
                          "A\xff\xff"
                          "B\xff\xf0"},
                         "",
                         "",
                         "sb24[41 ff 42] "},
                    // A command inside a sub-negotiation ends it and is itself taken.
                    Case{"CommandBreaksSubnegotiation",
                         {"\xff\xfa\x18"
                          "A\xff"
                          "e"
                          "cd"},
                         "63 64 ",
                         "",
                         "sb24[41] iac101 ",
                         1},
                    Case{"NegotiationBreaksSubnegotiation",
                         {"\xff\xfa\x18"
                          "A\xff\xfb\x03"
                          "q"},
                         "71 ",
                         "ff fd 03 ",
                         "sb24[41] 251:3 ",
                         1},
                    // A sub-negotiation never closed keeps every later byte from being
                    // taken for a key.
                    Case{"UnclosedSubnegotiation",
                         {"\xff\xfa\x18"
                          "secret",
                          "more"},
                         "",
                         "",
                         ""},
                    Case{"StraySe",
                         {"\xff\xf0"
                          "a"},
                         "61 ",
                         "",
                         "iac240 "}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The x bytes fill the buffer to its limit and y is the one too many. The codec then gives up the
// sub-negotiation with one warning and no event, y is lost with it, and z is plain data again
// (7a), though no IAC SE ever came.
TEST(TelnetCodec, OverlongSubnegotiationDropsAByteAndGoesBackToData) {
  Recorder recorder;
  TelnetCodec codec(kDoorOptions, recorder);
  std::string line = "\xff\xfa\x1f";
  line += std::string(telnet::kMaxSubnegotiation, 'x');
  line += "yz";
  codec.Receive(Bytes(line));
  EXPECT_EQ(recorder.data, "7a ");
  EXPECT_EQ(recorder.events, "");
  EXPECT_EQ(recorder.warnings, 1);
}

// Each ff in the text goes out as ff ff. The empty Send must not reach OnSend at all, or the
// recorded text would end in a second space.
TEST(TelnetCodec, SendDoublesIacInOneWrite) {
  Recorder recorder;
  TelnetCodec codec(kDoorOptions, recorder);
  codec.Send(
      std::string_view("a\xff"
                       "b\xff"));
  codec.Send(std::string_view("plain"));
  codec.Send(std::string_view(""));
  EXPECT_EQ(recorder.sent, "61 ff ff 62 ff ff 70 6c 61 69 6e ");
}

// The Q method, from RFC 1143, remembers that a request is waiting for its answer. That is how a
// repeated request stays silent and how an answer is told from a new offer, which would need a
// reply.
TEST(TelnetCodec, OwnRequestsFollowTheQMethod) {
  Recorder recorder;
  TelnetCodec codec(kDoorOptions, recorder);
  codec.Negotiate(TelnetVerb::Will, telnet::kEcho);
  codec.Negotiate(TelnetVerb::Will, telnet::kEcho);  // already asked: nothing sent
  // The terminal type is not in kDoorOptions, yet the request goes out and the peer's WILL is
  // accepted below: the table does not block what this end asks for itself.
  codec.Negotiate(TelnetVerb::Do, telnet::kTerminalType);
  EXPECT_EQ(recorder.sent, "ff fb 01 ff fd 18 ");
  // Asking is not having: the option counts as on only once the peer has agreed.
  EXPECT_FALSE(codec.WeHave(telnet::kEcho));
  // The answers turn them on; an answer is not answered again.
  codec.Receive(Bytes("\xff\xfd\x01\xff\xfb\x18"));
  EXPECT_EQ(recorder.sent, "ff fb 01 ff fd 18 ");
  EXPECT_EQ(recorder.events, "253:1 251:24 ");
  EXPECT_TRUE(codec.WeHave(telnet::kEcho));
  EXPECT_TRUE(codec.PeerHas(telnet::kTerminalType));
  // A refusal of a request turns nothing on and sends nothing.
  codec.Negotiate(TelnetVerb::Do, telnet::kWindowSize);
  codec.Receive(Bytes("\xff\xfc\x1f"));
  EXPECT_FALSE(codec.PeerHas(telnet::kWindowSize));
  EXPECT_EQ(recorder.sent, "ff fb 01 ff fd 18 ff fd 1f ");
}

TEST(TelnetCodec, TerminalTypeRequestAndAnswer) {
  Recorder recorder;
  TelnetCodec codec(kDoorOptions, recorder);
  codec.RequestTerminalType();
  EXPECT_EQ(recorder.sent, "ff fa 18 01 ff f0 ");
  // The leading 0 means IS and the name runs to the next NUL, so the z after it is left out. A
  // leading 1 means SEND, a question that carries no name, and an empty span has none either.
  const std::uint8_t is[] = {0, 'x', 't', 'e', 'r', 'm', 0, 'z'};
  EXPECT_EQ(TerminalTypeIs(is), "xterm");
  const std::uint8_t send[] = {1};
  EXPECT_EQ(TerminalTypeIs(send), std::nullopt);
  EXPECT_EQ(TerminalTypeIs({}), std::nullopt);
}

}  // namespace
}  // namespace gyr
