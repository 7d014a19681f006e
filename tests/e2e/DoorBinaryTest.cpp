// The built program started as a door, the way BBS hosts start it: the
// working directory is the system directory, the drop file lies in the
// node's own folder, and the caller is on standard input and output or on a
// telnet socket the door inherits.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "BinaryRun.h"
#include "PassThrough.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

using namespace std::chrono_literals;
using testing::BinaryRun;
using testing::BinaryRunOptions;
using testing::ByteStream;
using testing::DescribeStatus;
using testing::ExitedWith;
using testing::Wire;

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A drop file of the given format for a caller with or without ANSI.
struct DropFile {
  std::string fileName;
  std::function<std::string(bool ansi)> text;
  std::string alias;     // the name the high scores show by default
  std::string realName;  // ... and with --real-names
  int node;
  std::string note = "";  // the host's line about the connection, logged first
};

std::string Door32(bool ansi, int commType, int handle, const std::string& alias,
                   const std::string& minutes = "60", const std::string& software = "Mystic 1.12",
                   const std::string& baud = "38400") {
  return Lines({std::to_string(commType), std::to_string(handle), baud, software, "7", "Ann Real",
                alias, "30", minutes, ansi ? "1" : "0", "3"});
}

std::string DoorSys(bool ansi, const std::string& seconds = "3600") {
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM0:";
  lines[1] = "38400";
  lines[3] = "2";  // node
  lines[9] = "Bob Real";
  lines[10] = "Oslo";
  lines[14] = "30";
  lines[17] = seconds;
  lines[18] = "60";
  lines[19] = ansi ? "GR" : "NG";
  lines[20] = "25";
  lines[35] = "bobby";
  lines[38] = "N";
  return Lines(lines);
}

std::string DorInfo(bool ansi, const std::string& graphics) {
  return Lines({"Test BBS", "Sys", "Op", "COM0", "38400 BAUD,N,8,1", " 0", "Cid", "Real", "Bergen",
                ansi ? graphics : "0", "30", "60", "-1"});
}

std::string ChainTxt(bool ansi) {
  return Lines({"5",
                "dee",
                "Dee Real",
                "",
                "30",
                "F",
                "0",
                "01/01/24",
                "80",
                "25",
                "30",
                "0",
                "0",
                ansi ? "1" : "0",
                "1",
                "3600.00",
                "/bbs/gfiles/",
                "/bbs/data/",
                "GYR.LOG",
                "38400",
                "0",
                "Test BBS",
                "",
                "0",
                "0",
                "0",
                "0",
                "0",
                "0",
                "8N1",
                "0"});
}

const std::vector<DropFile>& DropFiles() {
  static const std::vector<DropFile> files = {
      {"door32.sys", [](bool ansi) { return Door32(ansi, 0, 0, "annie"); }, "annie", "Ann Real", 3},
      {"DOOR.SYS", [](bool ansi) { return DoorSys(ansi); }, "bobby", "Bob Real", 2},
      {"DORINFO1.DEF", [](bool ansi) { return DorInfo(ansi, "2"); }, "Cid Real", "Cid Real", 1},
      {"DORINFO3.DEF", [](bool ansi) { return DorInfo(ansi, "1"); }, "Cid Real", "Cid Real", 3},
      {"CHAIN.TXT", [](bool ansi) { return ChainTxt(ansi); }, "dee", "Dee Real", 1},
      // Comm type 2 with no socket behind the handle, as some hosts write
      // for doors on standard I/O.
      {"DOOR32.SYS", [](bool ansi) { return Door32(ansi, 2, -1, "annie"); }, "annie", "Ann Real", 3,
       "Gyrandor host: handle -1 is not an open socket; using standard input and output"},
  };
  return files;
}

struct LogLine {
  int node = 0;
  std::string text;
};

// "date time node N: text" lines.
std::vector<LogLine> ReadLog(const std::string& contents) {
  std::vector<LogLine> lines;
  std::istringstream in(contents);
  std::string line;
  while (std::getline(in, line)) {
    const auto at = line.find(" node ");
    const auto colon = line.find(": ", at == std::string::npos ? 0 : at);
    if (at == std::string::npos || colon == std::string::npos) {
      lines.push_back({-1, line});
      continue;
    }
    lines.push_back({std::atoi(line.c_str() + at + 6), line.substr(colon + 2)});
  }
  return lines;
}

bool AllZero(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// A socket pair: the test keeps one end as the caller's telnet client, the
// door gets the other through DOOR32.SYS (comm type 2).
struct SocketLine {
  SocketLine() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    peer = ByteStream(ends[0]);
    doorEnd = ends[1];
  }
  ~SocketLine() { HandOver(); }
  SocketLine(const SocketLine&) = delete;
  SocketLine& operator=(const SocketLine&) = delete;
  // The door owns its end once it runs: the test's copy must go, or the
  // door's end would never see the caller leave.
  void HandOver() {
    if (doorEnd >= 0) ::close(doorEnd);
    doorEnd = -1;
  }
  ByteStream peer;
  int doorEnd = -1;
};

// The system directory (the door's working directory) and the node folder
// the host writes the drop file in.
class DoorBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_.File("bbs/doors/gyrandor"));
    std::filesystem::create_directories(root_.File("bbs/node1/temp"));
    WriteSystemFile("GYR.INI", testing::kSettingsFile);
    WriteSystemFile("GYR.WRD", testing::PuzzleFile());
  }

  std::string System() const { return root_.File("bbs/doors/gyrandor/"); }
  std::string SystemFile(std::string_view name) const { return System() + std::string(name); }
  bool SystemHas(std::string_view name) const { return std::filesystem::exists(SystemFile(name)); }
  void WriteSystemFile(std::string_view name, std::string_view bytes) const {
    root_.Write("bbs/doors/gyrandor/" + std::string(name), bytes);
  }
  std::string ReadSystemFile(std::string_view name) const {
    return root_.Read("bbs/doors/gyrandor/" + std::string(name));
  }
  std::string WriteDropFile(const std::string& fileName, std::string_view text) const {
    root_.Write("bbs/node1/temp/" + fileName, text);
    return root_.File("bbs/node1/temp/" + fileName);
  }

  BinaryRunOptions Door(const std::string& dropPath, std::vector<std::string> extra = {}) const {
    BinaryRunOptions options;
    options.arguments = {"--dropfile", dropPath, "--path", System(), "--fast"};
    options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
    options.directory = System();
    return options;
  }

  // The door on line, with a DOOR32.SYS naming the socket (comm type 2);
  // standard input and output are /dev/null.
  std::unique_ptr<BinaryRun> StartOnSocket(SocketLine& line, const std::string& alias,
                                           std::vector<std::string> extra = {}) const {
    const std::string drop = WriteDropFile("DOOR32.SYS", Door32(true, 2, line.doorEnd, alias));
    BinaryRunOptions options = Door(drop, std::move(extra));
    options.keysOnPipe = false;
    options.outputOnPipe = false;
    options.inheritedFd = line.doorEnd;
    auto door = std::make_unique<BinaryRun>(options);
    line.HandOver();
    return door;
  }

  // The activity record of node n.
  std::string ActivityOf(int node) const {
    const std::string all = ReadSystemFile("TOLVAN.ON");
    const auto at = static_cast<std::size_t>(node - 1) * 31;
    return at < all.size() ? all.substr(at, 31) : std::string();
  }

  testing::TempDir root_;
};

// ---- Standard input and output -------------------------------------------------

// Each drop file of DropFiles(), with and without --real-names.
class DoorBinaryOnStandardIo : public DoorBinary,
                               public ::testing::WithParamInterface<std::tuple<std::size_t, bool>> {
};

TEST_P(DoorBinaryOnStandardIo, EachDropFilePlaysAndLeavesCleanly) {
  const auto [index, realNames] = GetParam();
  const DropFile& drop = DropFiles()[index];
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  std::vector<std::string> extra = {"--seed", std::to_string(seed)};
  if (realNames) extra.push_back("--real-names");
  BinaryRun door(Door(WriteDropFile(drop.fileName, drop.text(true)), extra));
  ASSERT_TRUE(door.Started());
  Wire wire{door.Input(), door.Output()};

  ASSERT_TRUE(door.Output().WaitFor(testing::kAtPause, 5s)) << door.Errors().Data();
  ASSERT_TRUE(wire.Step("\r", testing::kAtMenu));
  EXPECT_EQ(ActivityOf(drop.node).substr(0, 15), "Gyrandor : Main");
  const std::string played = testing::PlayToQuestion(wire, "T");
  ASSERT_EQ(played, "");
  ASSERT_TRUE(wire.Step("N", testing::kAtMenu));
  std::this_thread::sleep_for(100ms);  // a caller thinking: no key, and no hang-up
  ASSERT_TRUE(wire.Step("\x1b", testing::kAtFarewell));

  const auto status = door.Wait(5s);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door.Errors().Data();
  EXPECT_EQ(door.Errors().Data(), "");

  auto log = ReadLog(ReadSystemFile("GYR.LOG"));
  if (!drop.note.empty()) {
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].text, drop.note);
    log.erase(log.begin());
  }
  ASSERT_EQ(log.size(), 3u) << ReadSystemFile("GYR.LOG");
  const std::string name = realNames ? drop.realName : drop.alias;
  EXPECT_EQ(log[0].text, "Gyrandor host: \"" + name + "\" enters on node " +
                             std::to_string(drop.node) + " by standard input and output, cp437");
  EXPECT_EQ(log[1].text, "Gyr 1.0 - [KVB] Productions");
  EXPECT_EQ(log[1].node, drop.node);
  EXPECT_EQ(log[2].text, "Gyr 1.0 : \"" + name + "\" leaves (Esc): 1 game, best " +
                             std::to_string(expected) + ", entered the high scores");

  const auto places = testing::DecodeScoreFile(ReadSystemFile("GYR.STF"));
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0].name, realNames ? drop.realName : drop.alias);
  EXPECT_EQ(places[0].score, expected);
  EXPECT_EQ(places[1].name, "Gyrandor");

  const std::string activity = ReadSystemFile("TOLVAN.ON");
  EXPECT_GE(activity.size(), static_cast<std::size_t>(drop.node) * 31);
  EXPECT_TRUE(AllZero(activity));
}

INSTANTIATE_TEST_SUITE_P(DropFiles, DoorBinaryOnStandardIo,
                         ::testing::Combine(::testing::Range<std::size_t>(0, DropFiles().size()),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, bool>>& info) {
                           // The index first: door32.sys and DOOR32.SYS are different cases.
                           std::string name = std::to_string(std::get<0>(info.param)) + "_";
                           for (const char c : DropFiles()[std::get<0>(info.param)].fileName)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name + (std::get<1>(info.param) ? "_real_names" : "");
                         });

TEST_F(DoorBinary, CallerWithoutAnsiIsTurnedAwayInEveryFormat) {
  for (const DropFile& drop : DropFiles()) {
    SCOPED_TRACE(drop.fileName);
    std::filesystem::remove(SystemFile("GYR.LOG"));
    BinaryRun door(Door(WriteDropFile(drop.fileName, drop.text(false))));
    ASSERT_TRUE(door.Started());
    const auto status = door.Wait(5s);  // no key is read
    EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door.Errors().Data();
    EXPECT_NE(door.Output().Data().find("requires"), std::string::npos) << door.Output().Data();
    EXPECT_EQ(door.Output().Data().find('\x1b'), std::string::npos)
        << "a terminal without ANSI shows escape sequences as text";

    auto log = ReadLog(ReadSystemFile("GYR.LOG"));
    if (!drop.note.empty() && !log.empty() && log[0].text == drop.note) log.erase(log.begin());
    ASSERT_EQ(log.size(), 3u) << ReadSystemFile("GYR.LOG");
    EXPECT_NE(log[0].text.find(" enters on node "), std::string::npos) << log[0].text;
    EXPECT_EQ(log[1].text, "Gyr 1.0 - [KVB] Productions");
    EXPECT_EQ(log[2].text, "Gyr 1.0 : User has no ANSI");
    EXPECT_EQ(log[2].node, drop.node);
    EXPECT_FALSE(SystemHas("GYR.STF"));
    EXPECT_FALSE(SystemHas("TOLVAN.ON"));
  }
}

TEST_F(DoorBinary, UnusableDropFileGivesOneLineAndStatusTwo) {
  struct Case {
    std::string fileName;
    std::string text;
    bool create = true;
  };
  const std::string garbage = [] {
    std::string bytes;
    Lcg random(7);
    for (int i = 0; i < 3000; ++i) {
      char c = static_cast<char>(random.Next() & 0xFF);
      if (c == '\n' || c == '\x1A') c = '#';  // one long line: no field in its place
      bytes += c;
    }
    return bytes;
  }();
  const Case cases[] = {
      {"DOOR32.SYS", ""},
      {"DOOR32.SYS", "\r\n\r\n  \r\n"},
      {"DOOR32.SYS", "2\r\n5\r\n38400\r\n"},  // cut off before the names
      {"door.sys", "COM0:\r\n38400\r\n8\r\n1\r\n"},
      {"DORINFO2.DEF", "Test BBS\r\nSys\r\n"},
      {"CHAIN.TXT", "1\r\n"},
      {"DOOR.SYS", garbage},
      {"CHAIN.TXT", std::string("\x1A", 1) + "1\r\nname\r\n"},  // nothing before end of file
      {"DOOR33.SYS", Door32(true, 0, 0, "annie")},
      {"DORINFOX.DEF", DorInfo(true, "1")},
      {"DOOR32.SYS", "", false},  // no such file
      // A real name of 100 KB: read in part, the emulation line would be lost.
      {"DOOR32.SYS", "0\r\n0\r\n38400\r\nBBS\r\n1\r\n" + std::string(100'000, 'R') +
                         "\r\nannie\r\n50\r\n60\r\n1\r\n1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName + " holding " + std::to_string(c.text.size()) + " bytes");
    const std::string path = c.create ? WriteDropFile(c.fileName, c.text)
                                      : root_.File("bbs/node1/temp/none/" + c.fileName);
    BinaryRun door(Door(path));
    ASSERT_TRUE(door.Started());
    const auto status = door.Wait(5s);
    EXPECT_TRUE(ExitedWith(status, 2)) << DescribeStatus(status);
    const std::string& errors = door.Errors().Data();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(errors.starts_with("gyrandor: ")) << errors;
    EXPECT_EQ(door.Output().Data(), "");
    EXPECT_FALSE(SystemHas("GYR.STF"));
    EXPECT_FALSE(SystemHas("TOLVAN.ON"));
    EXPECT_FALSE(SystemHas("GYR.LOG"));
  }
}

// ---- An inherited telnet socket ------------------------------------------------

// Telnet commands the caller's client may send at any time.
const std::string kWillTtype = "\xFF\xFB\x18";
const std::string kDoEcho = "\xFF\xFD\x01";
const std::string kDontLinemode = "\xFF\xFE\x22";
const std::string kWontNaws = "\xFF\xFC\x1F";
const std::string kWindowSize = std::string("\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0", 9);
const std::string kTerminalType = std::string("\xFF\xFA\x18\x00", 4) + "ANSI" + "\xFF\xF0";
const std::string kNop = "\xFF\xF1";
const std::string kAreYouThere = "\xFF\xF6";
const std::string kCrNul = std::string("\r\0", 2);

TEST_F(DoorBinary, OnSocketEnterAtThePauseThenEscSaysFarewell) {
  for (const std::string& enter : {kCrNul, std::string("\r\n")}) {
    SCOPED_TRACE(enter == kCrNul ? "CR NUL" : "CR LF");
    SocketLine line;
    ASSERT_GE(line.doorEnd, 0);
    auto door = StartOnSocket(line, "annie");
    ASSERT_TRUE(door->Started());
    Wire caller{line.peer, line.peer};
    ASSERT_TRUE(line.peer.WaitFor(testing::kAtPause, 5s)) << door->Errors().Data();
    ASSERT_TRUE(caller.Step(enter, testing::kAtMenu));
    // A second Enter from the line end would have started a game, where Esc
    // means nothing.
    std::this_thread::sleep_for(150ms);
    ASSERT_TRUE(caller.Step("\x1b", testing::kAtFarewell))
        << testing::ScreenRow(line.peer.Data(), 20);
    const auto status = door->Wait(5s);
    EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door->Errors().Data();
    EXPECT_TRUE(line.peer.WaitForEnd(2s)) << "the door kept the socket open";
    EXPECT_EQ(testing::ScreenRow(testing::ParseTelnet(line.peer.Data()).data, 1).substr(0, 4),
              "\xFA\xFA\xC4\xC4");
  }
}

TEST_F(DoorBinary, OnSocketTelnetCommandsAmongTheKeysAreNoKeys) {
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  SocketLine line;
  ASSERT_GE(line.doorEnd, 0);
  auto door = StartOnSocket(line, "annie", {"--seed", std::to_string(seed)});
  ASSERT_TRUE(door->Started());
  Wire caller{line.peer, line.peer};
  using testing::kAtGameMenu;

  ASSERT_TRUE(line.peer.WaitFor(testing::kAtPause, 5s)) << door->Errors().Data();
  ASSERT_TRUE(caller.Step(kWillTtype + kDoEcho + kNop + "\r\n" + kWindowSize, testing::kAtMenu));
  ASSERT_TRUE(caller.Step(kAreYouThere + kCrNul + kDontLinemode, kAtGameMenu));
  ASSERT_TRUE(caller.Step(kTerminalType + "\r" + kNop, testing::kAtConsonant));
  // A command byte taken as a key would get "That's not a letter !" first.
  const std::size_t beforeLetter = line.peer.Mark();
  ASSERT_TRUE(caller.Step(kWontNaws + "T" + kWindowSize, kAtGameMenu));
  EXPECT_EQ(line.peer.Data().find("letter", beforeLetter), std::string::npos);
  ASSERT_TRUE(caller.Step("6" + kNop + "6" + kAreYouThere + kCrNul, testing::kAtSolve));
  // Any byte of a command inside the answer would make it wrong.
  const std::string solution(testing::kSolution);
  const std::string typed = solution.substr(0, 10) + kNop + solution.substr(10, 10) + kWindowSize +
                            solution.substr(20, 10) + kAreYouThere + kDoEcho + solution.substr(30) +
                            "\r\n";
  ASSERT_TRUE(caller.Step(typed, testing::kAtQuestion))
      << testing::ScreenRow(testing::ParseTelnet(line.peer.Data()).data, 22);
  ASSERT_TRUE(caller.Step(kNop + "N", testing::kAtMenu));
  ASSERT_TRUE(caller.Step(kWillTtype + "\x1b", testing::kAtFarewell));
  const auto status = door->Wait(5s);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door->Errors().Data();

  const auto places = testing::DecodeScoreFile(ReadSystemFile("GYR.STF"));
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], (testing::ScorePlace{"annie", expected}));
  EXPECT_TRUE(testing::ParseTelnet(line.peer.Data()).lone.empty());
}

TEST_F(DoorBinary, OnSocketNameWithByte255ReachesTheHighScoresDoubledOnTheWire) {
  const std::string name = "J\xFFrgen";  // CP437 y with diaeresis
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  SocketLine line;
  ASSERT_GE(line.doorEnd, 0);
  auto door = StartOnSocket(line, name, {"--seed", std::to_string(seed)});
  ASSERT_TRUE(door->Started());
  Wire caller{line.peer, line.peer};

  ASSERT_TRUE(line.peer.WaitFor(testing::kAtPause, 5s)) << door->Errors().Data();
  ASSERT_TRUE(caller.Step("\r", testing::kAtMenu));
  ASSERT_EQ(testing::PlayToQuestion(caller, "T"), "");
  ASSERT_TRUE(caller.Step("N", testing::kAtMenu));
  ASSERT_TRUE(caller.Step("6", "View"));
  const std::size_t listStart = line.peer.Mark();
  ASSERT_TRUE(caller.Step("\r", testing::kAtPause));
  const std::string listed = line.peer.Data().substr(listStart);
  ASSERT_TRUE(caller.Step("\r", "View"));
  ASSERT_TRUE(caller.Step("\x1b", testing::kAtFarewell));
  const auto status = door->Wait(5s);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door->Errors().Data();
  line.peer.WaitForEnd(2s);

  // Nothing was negotiated, so every 0xFF on the wire must be half of a pair.
  const std::string& wire = line.peer.Data();
  const testing::TelnetParse parsed = testing::ParseTelnet(wire);
  EXPECT_TRUE(parsed.lone.empty()) << "a lone 0xFF at offset " << parsed.lone.front();
  EXPECT_TRUE(parsed.commands.empty()) << parsed.commands.front();
  EXPECT_NE(listed.find("J\xFF\xFFrgen"), std::string::npos);
  EXPECT_EQ(listed.find("J\xFFr"), std::string::npos);
  const std::string screen =
      testing::ParseTelnet(wire.substr(0, wire.find(listed) + listed.size())).data;
  EXPECT_NE(testing::ScreenRow(screen, 5).find(name), std::string::npos)
      << testing::ScreenRow(screen, 5);

  const std::string scores = ReadSystemFile("GYR.STF");
  const auto places = testing::DecodeScoreFile(scores);
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], (testing::ScorePlace{name, expected}));
  EXPECT_EQ(scores.substr(0, name.size() + 1), name + std::string(1, '\0'));
}

TEST_F(DoorBinary, InALeagueTheGameIsQueuedAndLTurnsToTheLeaguesPageInBothCharsets) {
  WriteSystemFile("GYRLEAGUE.INI",
                  "League = fsx\nBoard = HOME\nAddress = 21:1/101\nHub = 21:1/100\n"
                  "Outbound = /nonexistent/out\nInbound = /nonexistent/in\n"
                  "PrivateKey = /nonexistent/key\n");
  // The hub's table as --league-sync installs it; the door shows it, a name
  // of another board with a terminal control in it among the places.
  WriteSystemFile("GYRLEAGUE.TBL",
                  "gyrandor-league-table 1\nleague fsx\ntable 4\ntime 0\n"
                  "place BETA 987654 1 1 4265611b5b324a\nend 0 1\nsignature " +
                      std::string(128, '0') + "\n");
  const struct {
    const char* charset;
    std::string dot;  // a control byte as the caller sees it
  } charsets[] = {{"cp437", "\xFA"}, {"utf8", "\xC2\xB7"}};
  for (const auto& c : charsets) {
    SCOPED_TRACE(c.charset);
    std::uint32_t expected = 0;
    const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
    SocketLine line;
    ASSERT_GE(line.doorEnd, 0);
    auto door =
        StartOnSocket(line, "annie", {"--seed", std::to_string(seed), "--charset", c.charset});
    ASSERT_TRUE(door->Started());
    Wire caller{line.peer, line.peer};
    ASSERT_TRUE(line.peer.WaitFor(testing::kAtPause, 5s)) << door->Errors().Data();
    ASSERT_TRUE(caller.Step("\r", testing::kAtMenu));
    ASSERT_EQ(testing::PlayToQuestion(caller, "T"), "");
    ASSERT_TRUE(caller.Step("N", testing::kAtMenu));
    ASSERT_TRUE(caller.Step("6", "View"));
    ASSERT_TRUE(caller.Step("\r", "[L] turns the page"));
    const std::size_t pageStart = line.peer.Mark();
    ASSERT_TRUE(caller.Step("L", "987654"));
    const std::string page = line.peer.Data().substr(pageStart);
    EXPECT_NE(page.find("League fsx"), std::string::npos);
    EXPECT_NE(page.find("Bea" + c.dot + "[2J @ BETA"), std::string::npos);
    EXPECT_EQ(page.find("\x1b[2J"), std::string::npos) << "a name's control reached the caller";
    ASSERT_TRUE(caller.Step("\r", "View"));
    ASSERT_TRUE(caller.Step("\x1b", testing::kAtFarewell));
    const auto status = door->Wait(5s);
    EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door->Errors().Data();
    line.peer.WaitForEnd(2s);
  }
  // Both visits' games are in the board's league queue, once each.
  const std::string queue = ReadSystemFile("GYRLEAGUE.Q");
  EXPECT_NE(queue.find("result 1 "), std::string::npos) << queue;
  EXPECT_NE(queue.find("result 2 "), std::string::npos) << queue;
  EXPECT_EQ(queue.find("result 3 "), std::string::npos) << queue;
  EXPECT_NE(queue.find(" 616e6e6965 616e6e6965\n"), std::string::npos) << queue;
}

// Synchronet hands a socket door a raw pass-through and does the telnet work
// itself; other hosts hand over the caller's telnet socket. Either way the
// caller's telnet client gets a 0xFF of the door's once (doubled once on its
// wire) and can type one.
TEST_F(DoorBinary, Byte255ArrivesOnceBehindAPassThroughAndOnATelnetSocket) {
  struct Case {
    const char* what;
    bool passThrough;  // else the caller's own telnet socket
    std::string software;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"Synchronet's pass-through, raw by default", true, "Synchronet", {}},
      {"a pass-through with --socket raw", true, "Mystic 1.12", {"--socket", "raw"}},
      {"a telnet socket", false, "Mystic 1.12", {}},
      {"an older Synchronet's telnet socket with --socket telnet",
       false,
       "Synchronet",
       {"--socket", "telnet"}},
  };
  const std::string name = "J\xFFrgen";  // CP437 y with diaeresis
  std::uint32_t expected = 0;
  const std::string seed = std::to_string(testing::PayingSeed(testing::kPuzzle, "T", expected));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* file : {"GYR.STF", "GYR.LOG"}) std::filesystem::remove(SystemFile(file));
    testing::PassThrough passThrough;
    SocketLine socket;
    ByteStream& client = c.passThrough ? passThrough.caller : socket.peer;
    const int doorEnd = c.passThrough ? passThrough.doorEnd : socket.doorEnd;
    ASSERT_GE(doorEnd, 0);
    const std::string drop =
        WriteDropFile("DOOR32.SYS", Door32(true, 2, doorEnd, name, "60", c.software));
    std::vector<std::string> extra = c.extra;
    extra.insert(extra.end(), {"--seed", seed});
    BinaryRunOptions options = Door(drop, extra);
    options.keysOnPipe = false;
    options.outputOnPipe = false;
    options.inheritedFd = doorEnd;
    BinaryRun door(options);
    passThrough.HandOver();
    socket.HandOver();
    ASSERT_TRUE(door.Started());
    Wire caller{client, client};

    ASSERT_TRUE(client.WaitFor(testing::kAtPause, 5s)) << door.Errors().Data();
    ASSERT_TRUE(caller.Step("\r", testing::kAtMenu));
    ASSERT_TRUE(caller.Step("\r", testing::kAtGameMenu));
    ASSERT_TRUE(caller.Step("\r", testing::kAtConsonant));
    // A 0xFF the caller types (IAC IAC from its client) is a key, not a letter.
    ASSERT_TRUE(caller.Step("\xFF\xFF", "not a letter"));
    ASSERT_TRUE(caller.Step("T", testing::kAtGameMenu));
    ASSERT_TRUE(caller.Step("66\r", testing::kAtSolve));
    ASSERT_TRUE(caller.Step(std::string(testing::kSolution) + "\r", testing::kAtQuestion));
    ASSERT_TRUE(caller.Step("N", testing::kAtMenu));
    ASSERT_TRUE(caller.Step("6", "View"));
    const std::size_t listStart = client.Mark();
    ASSERT_TRUE(caller.Step("\r", testing::kAtPause));
    const std::string listed = client.Data().substr(listStart);
    ASSERT_TRUE(caller.Step("\r", "View"));
    ASSERT_TRUE(caller.Step("\x1b", testing::kAtFarewell));
    const auto status = door.Wait(5s);
    EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door.Errors().Data();
    client.WaitForEnd(2s);

    // The name stands in the list once, and nothing on the wire is a lone IAC.
    const testing::TelnetParse parsed = testing::ParseTelnet(client.Data());
    EXPECT_TRUE(parsed.lone.empty()) << "a lone 0xFF at offset " << parsed.lone.front();
    EXPECT_TRUE(parsed.commands.empty()) << parsed.commands.front();
    const std::string shown = testing::ParseTelnet(listed).data;
    EXPECT_NE(shown.find(name), std::string::npos);
    EXPECT_EQ(shown.find("J\xFF\xFF"), std::string::npos) << "0xFF doubled twice";
    const std::string log = ReadSystemFile("GYR.LOG");
    EXPECT_NE(log.find(c.passThrough ? "by raw socket" : "by telnet socket"), std::string::npos)
        << log;
  }
}

// ENiGMA½ in its stdio mode may never tell a door that its caller hung up:
// a visit on standard I/O whose DOOR32.SYS ENiGMA wrote gets a shorter idle
// limit, unless --idle names one. Its socket mode (--connect) keeps the usual.
TEST_F(DoorBinary, EnigmasStandardIoVisitGetsTheShorterIdleLimit) {
  const std::string note =
      "Gyrandor host: handle -1 is not an open socket; using standard input and output; "
      "ENiGMA on standard I/O: idle limit 120 s (--idle sets another)";
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    bool noted;
  };
  const Case cases[] = {
      {"no --idle", {}, true},
      {"--idle 2", {"--idle", "2"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(SystemFile("GYR.LOG"));
    // What ENiGMA 0.5 writes: comm type 2, handle -1, 115200 baud, the
    // board's name, 546 minutes.
    const std::string drop =
        WriteDropFile("door32.sys", Door32(true, 2, -1, "annie", "546", "Fun Board", "115200"));
    BinaryRun door(Door(drop, c.extra));
    ASSERT_TRUE(door.Started());
    Wire caller{door.Input(), door.Output()};
    ASSERT_TRUE(door.Output().WaitFor(testing::kAtPause, 5s)) << door.Errors().Data();
    ASSERT_TRUE(caller.Step("\r", testing::kAtMenu));
    if (c.noted) {
      ASSERT_TRUE(caller.Step("\x1b", testing::kAtFarewell));
    }
    const auto status = door.Wait(10s);
    ASSERT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door.Errors().Data();
    const std::string log = ReadSystemFile("GYR.LOG");
    EXPECT_EQ(log.find(note) != std::string::npos, c.noted) << log;
    EXPECT_EQ(log.find("caller idle too long") != std::string::npos, !c.noted) << log;
  }
}

// A save that fails is logged with what it lost; when the log cannot be
// written either, a door whose standard error is not the caller's line says
// it there, and still exits 0.
TEST_F(DoorBinary, ALossTheLogCannotTakeIsToldOnStandardError) {
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  std::filesystem::create_directory(SystemFile("GYR.LOG.DIR"));
  std::filesystem::create_symlink(root_.File("elsewhere"), SystemFile("GYR.STF"));
  SocketLine line;
  ASSERT_GE(line.doorEnd, 0);
  auto door = StartOnSocket(line, "annie",
                            {"--seed", std::to_string(seed), "--log", SystemFile("GYR.LOG.DIR")});
  ASSERT_TRUE(door->Started());
  Wire caller{line.peer, line.peer};
  ASSERT_TRUE(line.peer.WaitFor(testing::kAtPause, 5s)) << door->Errors().Data();
  ASSERT_TRUE(caller.Step("\r", testing::kAtMenu));
  ASSERT_EQ(testing::PlayToQuestion(caller, "T"), "");
  ASSERT_TRUE(caller.Step("N", testing::kAtMenu));
  ASSERT_TRUE(caller.Step("\x1b", testing::kAtFarewell));
  const auto status = door->Wait(5s);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door->Errors().Data();
  const std::string errors = door->Errors().Data();
  EXPECT_NE(errors.find("gyrandor: could not write the log " + SystemFile("GYR.LOG.DIR") +
                        "; it would have said:\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("  Gyr 1.0 : high scores not saved (GYR.STF is a symbolic link); lost: "
                        "annie " +
                        std::to_string(expected) + "\n"),
            std::string::npos)
      << errors;
  EXPECT_FALSE(std::filesystem::exists(root_.File("elsewhere")));

  // On standard I/O the door's standard error may be the caller's screen:
  // nothing goes there.
  BinaryRun piped(Door(WriteDropFile("DOOR32.SYS", Door32(true, 0, 0, "annie")),
                       {"--seed", std::to_string(seed), "--log", SystemFile("GYR.LOG.DIR")}));
  ASSERT_TRUE(piped.Started());
  Wire pipes{piped.Input(), piped.Output()};
  ASSERT_TRUE(piped.Output().WaitFor(testing::kAtPause, 5s)) << piped.Errors().Data();
  ASSERT_TRUE(pipes.Step("\r", testing::kAtMenu));
  ASSERT_EQ(testing::PlayToQuestion(pipes, "T"), "");
  ASSERT_TRUE(pipes.Step("N", testing::kAtMenu));
  ASSERT_TRUE(pipes.Step("\x1b", testing::kAtFarewell));
  EXPECT_TRUE(ExitedWith(piped.Wait(5s), 0));
  EXPECT_EQ(piped.Errors().Data(), "");
}

// ---- Ending in time ----------------------------------------------------------

// How a visit ends, and what the log and the screen say about it then.
struct EndingCase {
  enum class Line { Socket, Pipes };
  enum class End { PeerCloses, Hup, Term, None };
  const char* name;
  Line line;
  End end;
  bool playFirst;
  std::string logText;  // the host's log line
  std::string how;      // how the door's last log line says the caller left
  std::vector<std::string> extra = {};
  std::string doorSysSeconds = "";  // DOOR.SYS instead of DOOR32.SYS when set
  std::string notice = "";          // what row 24 says at the end, if anything
  std::string warning = "";         // a text the door sent before the end
  std::chrono::milliseconds atLeast = 0ms;
};
using Line = EndingCase::Line;
using End = EndingCase::End;
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

const EndingCase kEndings[] = {
    {.name = "the_callers_line_drops",
     .line = Line::Socket,
     .end = End::PeerCloses,
     .playFirst = true,
     .logText = "caller hung up",
     .how = "hang-up"},
    {.name = "the_callers_pipe_closes",
     .line = Line::Pipes,
     .end = End::PeerCloses,
     .playFirst = true,
     .logText = "caller hung up",
     .how = "hang-up"},
    // Both hosts send SIGHUP when the caller's line drops.
    {.name = "SIGHUP",
     .line = Line::Socket,
     .end = End::Hup,
     .playFirst = true,
     .logText = "caller hung up (SIGHUP)",
     .how = "hang-up"},
    {.name = "SIGHUP_on_pipes",
     .line = Line::Pipes,
     .end = End::Hup,
     .playFirst = false,
     .logText = "caller hung up (SIGHUP)",
     .how = "hang-up"},
    {.name = "SIGTERM",
     .line = Line::Pipes,
     .end = End::Term,
     .playFirst = true,
     .logText = "ended by a signal",
     .how = "signal"},
    {.name = "SIGTERM_on_a_socket",
     .line = Line::Socket,
     .end = End::Term,
     .playFirst = false,
     .logText = "ended by a signal",
     .how = "signal"},
    {.name = "idle",
     .line = Line::Socket,
     .end = End::None,
     .playFirst = false,
     .logText = "caller idle too long",
     .how = "idle",
     .extra = {"--idle", "2"},
     .notice = "No key pressed for too long. Goodbye!",
     .warning = "still there?",
     .atLeast = 1500ms},
    {.name = "time_limit",
     .line = Line::Pipes,
     .end = End::None,
     .playFirst = false,
     .logText = "time limit reached",
     .how = "time limit",
     .doorSysSeconds = "2",
     .notice = "Your time for this call is used up. Goodbye!",
     .atLeast = 1500ms},
};

class DoorBinaryEnding : public DoorBinary, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(DoorBinaryEnding, ClearsTheActivityAndExitsZeroInTime) {
  const EndingCase& c = GetParam();
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  std::vector<std::string> extra = c.extra;
  extra.insert(extra.end(), {"--seed", std::to_string(seed)});

  SocketLine socket;
  std::unique_ptr<BinaryRun> door;
  const auto started = std::chrono::steady_clock::now();
  if (c.line == Line::Socket) {
    ASSERT_GE(socket.doorEnd, 0);
    door = StartOnSocket(socket, "annie", extra);
  } else {
    const std::string drop = c.doorSysSeconds.empty()
                                 ? WriteDropFile("DOOR32.SYS", Door32(true, 0, 0, "annie"))
                                 : WriteDropFile("DOOR.SYS", DoorSys(true, c.doorSysSeconds));
    door = std::make_unique<BinaryRun>(Door(drop, extra));
  }
  ASSERT_TRUE(door->Started());
  ByteStream& screen = c.line == Line::Socket ? socket.peer : door->Output();
  Wire caller{c.line == Line::Socket ? socket.peer : door->Input(), screen};
  const int node = c.doorSysSeconds.empty() ? 3 : 2;

  ASSERT_TRUE(screen.WaitFor(testing::kAtPause, 5s)) << door->Errors().Data();
  ASSERT_TRUE(caller.Step("\r", testing::kAtMenu));
  if (c.playFirst) {
    ASSERT_EQ(testing::PlayToQuestion(caller, "T"), "");
    ASSERT_TRUE(caller.Step("N", testing::kAtMenu));
  }
  ASSERT_EQ(ActivityOf(node).substr(0, 15), "Gyrandor : Main");

  const auto ending = std::chrono::steady_clock::now();
  switch (c.end) {
    case End::PeerCloses:
      caller.keys.Close();
      break;
    case End::Hup:
      door->Signal(SIGHUP);
      break;
    case End::Term:
      door->Signal(SIGTERM);
      break;
    case End::None:
      break;
  }
  const auto status = door->Wait(c.end == End::None ? 10s : 3s);
  const auto now = std::chrono::steady_clock::now();
  ASSERT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door->Errors().Data();
  EXPECT_GE(now - started, c.atLeast);
  if (c.end != End::None) {
    EXPECT_LT(now - ending, 3s);
  }
  screen.WaitForEnd(2s);

  EXPECT_TRUE(AllZero(ReadSystemFile("TOLVAN.ON")));
  const auto log = ReadLog(ReadSystemFile("GYR.LOG"));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const LogLine& l) {
    return l.text == "Gyrandor host: " + c.logText && l.node == node;
  })) << ReadSystemFile("GYR.LOG");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(
      log.back().text,
      "Gyr 1.0 : \"" + std::string(c.doorSysSeconds.empty() ? "annie" : "bobby") + "\" leaves (" +
          c.how + "): " +
          (c.playFirst ? "1 game, best " + std::to_string(expected) + ", entered the high scores"
                       : std::string("no game played")));
  if (!c.notice.empty()) {
    const std::string bytes =
        c.line == Line::Socket ? testing::ParseTelnet(screen.Data()).data : screen.Data();
    EXPECT_EQ(testing::ScreenRow(bytes, 24), c.notice);
    EXPECT_NE(bytes.find(c.warning), std::string::npos);
  }
  if (c.playFirst) {
    // The game finished before the end still counts.
    const auto places = testing::DecodeScoreFile(ReadSystemFile("GYR.STF"));
    ASSERT_EQ(places.size(), 10u);
    EXPECT_EQ(places[0], (testing::ScorePlace{"annie", expected}));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, DoorBinaryEnding, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// A call that starts with less time than a warning's mark: the warning is
// not lost under the title's pause prompt, but shown once the pause is over,
// and it stands on row 24 of the main screen.
TEST_F(DoorBinary, ATimeWarningDueAtTheStartIsShownAfterTheTitle) {
  struct Case {
    const char* minutes;
    const char* warning;
  };
  const Case cases[] = {
      {"1", "Your time for this call ends in 1 minute."},
      {"4", "Your time for this call ends in 4 minutes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    const std::string drop = WriteDropFile("DOOR32.SYS", Door32(true, 0, 0, "annie", c.minutes));
    BinaryRun door(Door(drop));
    ASSERT_TRUE(door.Started());
    Wire caller{door.Input(), door.Output()};
    ASSERT_TRUE(door.Output().WaitFor(testing::kAtPause, 5s)) << door.Errors().Data();
    std::this_thread::sleep_for(200ms);  // anything the title's burst still holds
    EXPECT_EQ(testing::ScreenRow(door.Output().Data(), 24), std::string(testing::kAtPause));
    ASSERT_TRUE(caller.Step("\r", c.warning));
    ASSERT_TRUE(door.Output().WaitFor(testing::kAtMenu, 5s));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(testing::ScreenRow(door.Output().Data(), 24), c.warning);
    ASSERT_TRUE(caller.Step("\x1b", testing::kAtFarewell));
    const auto status = door.Wait(5s);
    EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door.Errors().Data();
  }
}

// The idle and time limits end a visit in the middle of a game the way a
// hang-up does: the round solved before keeps its score in the high scores.
struct LimitCase {
  const char* name;
  std::vector<std::string> extra;
  std::string doorSysSeconds;
  std::string logText;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

const LimitCase kLimits[] = {
    {.name = "idle",
     .extra = {"--idle", "2"},
     .doorSysSeconds = "3600",
     .logText = "caller idle too long"},
    {.name = "time_limit",
     .extra = {"--idle", "0"},
     .doorSysSeconds = "4",
     .logText = "time limit reached"},
};

class DoorBinaryLimit : public DoorBinary, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(DoorBinaryLimit, InTheMiddleOfAGameKeepsItsBankedScore) {
  const LimitCase& c = GetParam();
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  std::vector<std::string> extra = c.extra;
  extra.insert(extra.end(), {"--seed", std::to_string(seed)});
  BinaryRun door(Door(WriteDropFile("DOOR.SYS", DoorSys(true, c.doorSysSeconds)), extra));
  ASSERT_TRUE(door.Started());
  Wire caller{door.Input(), door.Output()};
  ASSERT_TRUE(door.Output().WaitFor(testing::kAtPause, 5s)) << door.Errors().Data();
  ASSERT_TRUE(caller.Step("\r", testing::kAtMenu));
  ASSERT_EQ(testing::PlayToQuestion(caller, "T"), "");
  ASSERT_TRUE(caller.Step("Y", testing::kAtGameMenu));  // the next round, then no key
  const auto status = door.Wait(10s);
  ASSERT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door.Errors().Data();
  const auto log = ReadLog(ReadSystemFile("GYR.LOG"));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const LogLine& l) {
    return l.text == "Gyrandor host: " + c.logText;
  })) << ReadSystemFile("GYR.LOG");
  const auto places = testing::DecodeScoreFile(ReadSystemFile("GYR.STF"));
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], (testing::ScorePlace{"bobby", expected}));
}

INSTANTIATE_TEST_SUITE_P(Limits, DoorBinaryLimit, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// Hosts that clear the screen as soon as the door ends would wipe its last
// words: after them the door stays about two seconds, unless --fast is given
// or the caller has gone.
struct GoodbyeCase {
  enum class End { Esc, PipeCloses, TimeLimit };
  const char* name;
  End end;
  bool fast;
  std::string lastWords;  // what the caller sees last before the wait
  std::chrono::milliseconds atLeast;
  std::chrono::milliseconds below;
};
void PrintTo(const GoodbyeCase& c, std::ostream* os) { *os << c.name; }

const GoodbyeCase kGoodbyes[] = {
    {.name = "leaving_through_the_menu",
     .end = GoodbyeCase::End::Esc,
     .fast = false,
     .lastWords = std::string(testing::kAtFarewell),
     .atLeast = 2000ms,
     .below = 6000ms},
    {.name = "leaving_with_fast",
     .end = GoodbyeCase::End::Esc,
     .fast = true,
     .lastWords = std::string(testing::kAtFarewell),
     .atLeast = 0ms,
     .below = 1500ms},
    {.name = "the_time_limit",
     .end = GoodbyeCase::End::TimeLimit,
     .fast = false,
     .lastWords = "used up",
     .atLeast = 1800ms,
     .below = 5000ms},
    {.name = "the_caller_hangs_up",
     .end = GoodbyeCase::End::PipeCloses,
     .fast = false,
     .lastWords = "",
     .atLeast = 0ms,
     .below = 1500ms},
};

class DoorBinaryGoodbye : public DoorBinary, public ::testing::WithParamInterface<GoodbyeCase> {};

TEST_P(DoorBinaryGoodbye, StaysOnTheScreenForAboutTwoSeconds) {
  using End = GoodbyeCase::End;
  const GoodbyeCase& c = GetParam();
  const std::string drop = c.end == End::TimeLimit
                               ? WriteDropFile("DOOR.SYS", DoorSys(true, "3"))
                               : WriteDropFile("DOOR32.SYS", Door32(true, 0, 0, "annie"));
  BinaryRunOptions options = Door(drop);
  if (!c.fast) {
    options.arguments.erase(
        std::find(options.arguments.begin(), options.arguments.end(), "--fast"));
  }
  BinaryRun door(options);
  ASSERT_TRUE(door.Started());
  Wire caller{door.Input(), door.Output()};
  ASSERT_TRUE(door.Output().WaitFor(testing::kAtPause, 5s)) << door.Errors().Data();
  ASSERT_TRUE(caller.Step("\r", testing::kAtMenu));

  const std::size_t mark = door.Output().Mark();
  if (c.end == End::Esc) {
    ASSERT_TRUE(door.Send("\x1b"));
  }
  if (c.end == End::PipeCloses) door.CloseKeys();
  if (!c.lastWords.empty()) {
    ASSERT_TRUE(door.Output().WaitFor(c.lastWords, 6s, mark));
  }
  const auto seen = std::chrono::steady_clock::now();
  const auto status = door.Wait(10s);
  const auto waited = std::chrono::steady_clock::now() - seen;
  ASSERT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door.Errors().Data();
  EXPECT_GE(waited, c.atLeast);
  EXPECT_LT(waited, c.below);
}

INSTANTIATE_TEST_SUITE_P(Endings, DoorBinaryGoodbye, ::testing::ValuesIn(kGoodbyes),
                         [](const auto& info) { return std::string(info.param.name); });

// A caller who stops reading while keys that redraw the menu still come: the
// door soon blocks in a send. The write's bound (here the idle limit, which
// comes before the 60-second one) must end the visit through the hang-up
// path, with the game's result saved and the record blank.
TEST_F(DoorBinary, ACallerWhoStopsReadingIsEndedByTheWriteDeadline) {
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  SocketLine line;
  ASSERT_GE(line.doorEnd, 0);
  // Small buffers, so that the door's output fills them within a few keys.
  const int small = 4096;
  ::setsockopt(line.doorEnd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ::setsockopt(line.peer.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  auto door = StartOnSocket(line, "annie", {"--idle", "3", "--seed", std::to_string(seed)});
  ASSERT_TRUE(door->Started());
  Wire caller{line.peer, line.peer};
  ASSERT_TRUE(line.peer.WaitFor(testing::kAtPause, 5s));
  ASSERT_TRUE(caller.Step("\r", testing::kAtMenu));
  ASSERT_EQ(testing::PlayToQuestion(caller, "T"), "");
  ASSERT_TRUE(caller.Step("N", testing::kAtMenu));

  // From here on nothing is read, and keys go on coming until the door
  // ends: with "View the high scores" chosen, each Enter shows the list or
  // leaves it again, and each time much of the screen is drawn anew. The
  // Enters come one at a time, as a caller types, so that the door sends
  // between them.
  ASSERT_TRUE(caller.Step("6", "View"));
  const std::string keys = "\r";
  std::optional<int> status;
  const auto start = std::chrono::steady_clock::now();
  while (!status && std::chrono::steady_clock::now() - start < 15s) {
    ::send(line.peer.Fd(), keys.data(), keys.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    status = door->Wait(20ms);
  }
  ASSERT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door->Errors().Data();

  EXPECT_TRUE(AllZero(ReadSystemFile("TOLVAN.ON")));
  const auto log = ReadLog(ReadSystemFile("GYR.LOG"));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const LogLine& l) {
    return l.text == "Gyrandor host: caller stopped reading";
  })) << ReadSystemFile("GYR.LOG");
  const auto places = testing::DecodeScoreFile(ReadSystemFile("GYR.STF"));
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], (testing::ScorePlace{"annie", expected}));
}

}  // namespace
}  // namespace gyr
