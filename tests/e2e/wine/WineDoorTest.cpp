// The Windows door under Wine, played from this side the way a caller
// plays it on a Windows board: the board of the Windows build's tests
// (gyr_test_board.exe) listens on loopback, the caller here connects, and
// the board starts gyrandor.exe with the accepted socket inherited and
// named in DOOR32.SYS. The Linux door of this build plays the same visits
// on a socket of its own, and both must give the same bytes: on the
// caller's screen and in GYR.STF.
//
// GYR_WINDOWS_BUILD names the Windows build folder (scripts/windows-test
// sets it, and the Wine prefix in GYR_WINEPREFIX).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "BinaryRun.h"
#include "support/TempDir.h"
#include "support/WheelModel.h"
#include "wine/WinePaths.h"

namespace gyr {
namespace {

using testing::WindowsBuild;
using testing::WinePath;

using namespace std::chrono_literals;
using testing::BinaryRun;
using testing::BinaryRunOptions;
using testing::ByteStream;
using testing::DescribeStatus;
using testing::ExitedWith;
using testing::Wire;

constexpr const char* kMystic = "Mystic 1.12";

// A name as the board takes it on its command line: bytes outside ASCII as %XX.
std::string BoardText(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && c != '%') {
      out += c;
    } else {
      out += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return out;
}

std::string Door32(int handle, const std::string& alias, int node, const std::string& software) {
  std::string text;
  for (const std::string& line :
       {std::string("2"), std::to_string(handle), std::string("38400"), software, std::string("7"),
        std::string("Ann Real"), alias, std::string("30"), std::string("60"), std::string("1"),
        std::to_string(node)}) {
    text += line + "\r\n";
  }
  return text;
}

// One visit: the caller's end of the connection and the program that runs
// the door (the Windows board, or the Linux door itself).
struct Visit {
  std::unique_ptr<BinaryRun> program;
  ByteStream caller;
  bool windows = false;

  // Waits for the door to end and the connection to close; the exit status.
  std::optional<int> End(std::chrono::milliseconds timeout) {
    caller.WaitForEnd(timeout);
    return program->Wait(timeout);
  }
};

class WineDoor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(WindowsBuild().empty())
        << "GYR_WINDOWS_BUILD must name the Windows build (scripts/windows-test sets it)";
    ASSERT_TRUE(std::filesystem::exists(WindowsBuild() + "/src/gyrandor.exe"));
    for (const char* side : {"windows", "linux"}) {
      std::filesystem::create_directories(root_.File(std::string(side) + "/system"));
      std::filesystem::create_directories(root_.File(std::string(side) + "/node1"));
      std::filesystem::create_directories(root_.File(std::string(side) + "/node2"));
      root_.Write(std::string(side) + "/system/GYR.INI", testing::kSettingsFile);
      root_.Write(std::string(side) + "/system/GYR.WRD", testing::PuzzleFile());
    }
  }

  std::string System(const char* side) const { return root_.File(std::string(side) + "/system"); }
  std::string Read(const char* side, const char* name) const {
    return root_.Read(std::string(side) + "/system/" + name);
  }

  // gyrandor.exe on the Windows board, node node, the caller connected.
  Visit StartWindows(const std::string& alias, int node, std::vector<std::string> extra,
                     const std::string& software, int bufferBytes = 0) const {
    Visit visit;
    visit.windows = true;
    BinaryRunOptions options;
    options.program = GYR_WINE_RUN;
    options.arguments = {"wine",
                         WindowsBuild() + "/tests/gyr_test_board.exe",
                         "--door",
                         WinePath(WindowsBuild() + "/src/gyrandor.exe"),
                         "--drop",
                         WinePath(root_.File("windows/node" + std::to_string(node))),
                         "--alias",
                         BoardText(alias),
                         "--node",
                         std::to_string(node),
                         "--software",
                         software,
                         "--send-buffer",
                         std::to_string(bufferBytes),
                         "--",
                         "--path",
                         WinePath(System("windows")),
                         "--fast"};
    options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
    options.directory = System("windows");
    options.keysOnPipe = false;
    visit.program = std::make_unique<BinaryRun>(options);
    // A fresh Wine prefix takes a few seconds to set up.
    ByteStream& said = visit.program->Output();
    if (!said.WaitFor("\n", 60s) || said.Data().rfind("port ", 0) != 0) return visit;
    const int port = std::atoi(said.Data().c_str() + 5);
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bufferBytes > 0) {
      ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(socket);
      return visit;
    }
    visit.caller = ByteStream(socket);
    return visit;
  }

  // The Linux door of this build on a socket pair, with the same DOOR32.SYS.
  Visit StartLinux(const std::string& alias, int node, std::vector<std::string> extra,
                   const std::string& software) const {
    Visit visit;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return visit;
    visit.caller = ByteStream(ends[0]);
    const std::string drop = root_.File("linux/node" + std::to_string(node) + "/DOOR32.SYS");
    root_.Write("linux/node" + std::to_string(node) + "/DOOR32.SYS",
                Door32(ends[1], alias, node, software));
    BinaryRunOptions options;
    options.arguments = {"--dropfile", drop, "--path", System("linux"), "--fast"};
    options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
    options.directory = System("linux");
    options.keysOnPipe = false;
    options.outputOnPipe = false;
    options.inheritedFd = ends[1];
    visit.program = std::make_unique<BinaryRun>(options);
    ::close(ends[1]);
    return visit;
  }

  Visit Start(bool windows, const std::string& alias, int node, std::vector<std::string> extra = {},
              const std::string& software = kMystic) const {
    return windows ? StartWindows(alias, node, std::move(extra), software)
                   : StartLinux(alias, node, std::move(extra), software);
  }

  testing::TempDir root_;
};

std::string Errors(Visit& visit) { return visit.program->Errors().Data(); }

// The title's pause, the main menu, Esc: the visit every caller starts with.
void PassTheMenu(Visit& visit) {
  Wire wire{visit.caller, visit.caller};
  ASSERT_TRUE(visit.caller.WaitFor(testing::kAtPause, 60s)) << Errors(visit);
  ASSERT_TRUE(wire.Step("\r", testing::kAtMenu)) << Errors(visit);
  // Enter's line end must not reach the menu as a second key.
  std::this_thread::sleep_for(150ms);
  ASSERT_TRUE(wire.Step("\x1b", testing::kAtFarewell)) << Errors(visit);
  const auto status = visit.End(10s);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << Errors(visit);
}

TEST_F(WineDoor, TheMainScreenIsTheLinuxDoorsByteForByte) {
  std::string bytes[2];
  for (const bool windows : {true, false}) {
    SCOPED_TRACE(windows ? "Windows" : "Linux");
    Visit visit = Start(windows, "annie", 1, {"--seed", "7"});
    ASSERT_TRUE(visit.program->Started());
    PassTheMenu(visit);
    bytes[windows ? 0 : 1] = visit.caller.Data();
  }
  ASSERT_FALSE(bytes[0].empty());
  EXPECT_EQ(bytes[0], bytes[1]);
  EXPECT_EQ(testing::ScreenRow(testing::ParseTelnet(bytes[0]).data, 1).substr(0, 4),
            "\xFA\xFA\xC4\xC4");
}

// What a DOOR32.SYS socket carries, by the host that wrote it or by --socket.
struct SocketCase {
  const char* name;
  const char* software;
  std::vector<std::string> extra;
  bool telnet;  // 0xFF goes out doubled
};
void PrintTo(const SocketCase& c, std::ostream* os) { *os << c.name; }

const SocketCase kSockets[] = {
    {"telnet_for_mystic", kMystic, {}, true},
    {"raw_for_synchronet", "Synchronet BBS 3.20", {}, false},
    {"raw_by_option", kMystic, {"--socket", "raw"}, false},
};

class WineDoorSocket : public WineDoor, public ::testing::WithParamInterface<SocketCase> {};

// A whole seeded game, then the high scores, where the name's 0xFF shows.
TEST_P(WineDoorSocket, ASeededGameGivesTheLinuxDoorsBytesOnScreenAndInTheScoreFile) {
  const SocketCase& c = GetParam();
  const std::string name = "J\xFFrgen";  // CP437 y with diaeresis
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  std::string screens[2];
  for (const bool windows : {true, false}) {
    SCOPED_TRACE(windows ? "Windows" : "Linux");
    std::vector<std::string> extra = {"--seed", std::to_string(seed)};
    extra.insert(extra.end(), c.extra.begin(), c.extra.end());
    Visit visit = Start(windows, name, 1, extra, c.software);
    ASSERT_TRUE(visit.program->Started());
    Wire wire{visit.caller, visit.caller};
    ASSERT_TRUE(visit.caller.WaitFor(testing::kAtPause, 60s)) << Errors(visit);
    ASSERT_TRUE(wire.Step("\r", testing::kAtMenu));
    ASSERT_EQ(testing::PlayToQuestion(wire, "T"), "") << Errors(visit);
    ASSERT_TRUE(wire.Step("N", testing::kAtMenu));
    ASSERT_TRUE(wire.Step("6", "View"));
    ASSERT_TRUE(wire.Step("\r", testing::kAtPause));
    ASSERT_TRUE(wire.Step("\r", "View"));
    ASSERT_TRUE(wire.Step("\x1b", testing::kAtFarewell));
    const auto status = visit.End(10s);
    EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << Errors(visit);
    screens[windows ? 0 : 1] = visit.caller.Data();
  }
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_NE(screens[0].find(c.telnet ? "J\xFF\xFFrgen" : "J\xFFrgen"), std::string::npos);
  if (!c.telnet) {
    EXPECT_EQ(screens[0].find("J\xFF\xFF"), std::string::npos);
  }
  const std::string windowsScores = Read("windows", "GYR.STF");
  EXPECT_EQ(windowsScores, Read("linux", "GYR.STF"));
  const auto places = testing::DecodeScoreFile(windowsScores);
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], (testing::ScorePlace{name, expected}));
}

INSTANTIATE_TEST_SUITE_P(Sockets, WineDoorSocket, ::testing::ValuesIn(kSockets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WineDoor, AHangUpMidGameKeepsTheBankedScoreAndEndsTheDoorWithinTwoSeconds) {
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  Visit visit = Start(true, "annie", 1, {"--seed", std::to_string(seed)});
  ASSERT_TRUE(visit.program->Started());
  Wire wire{visit.caller, visit.caller};
  ASSERT_TRUE(visit.caller.WaitFor(testing::kAtPause, 60s)) << Errors(visit);
  ASSERT_TRUE(wire.Step("\r", testing::kAtMenu));
  ASSERT_EQ(testing::PlayToQuestion(wire, "T"), "") << Errors(visit);
  ASSERT_TRUE(wire.Step("Y", testing::kAtGameMenu));  // the next round, then the line drops

  const auto hungUp = std::chrono::steady_clock::now();
  visit.caller.Close();
  ASSERT_TRUE(visit.program->Output().WaitFor("door exit", 10s)) << Errors(visit);
  const auto took = std::chrono::steady_clock::now() - hungUp;
  EXPECT_LT(took, 2s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                      << " ms";
  const auto status = visit.program->Wait(10s);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << Errors(visit);

  const auto places = testing::DecodeScoreFile(Read("windows", "GYR.STF"));
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], (testing::ScorePlace{"annie", expected}));
  EXPECT_NE(Read("windows", "GYR.LOG").find("Gyrandor host: caller hung up"), std::string::npos)
      << Read("windows", "GYR.LOG");
}

TEST_F(WineDoor, TheIdleLimitEndsAGameTheWayAHangUpDoes) {
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  Visit visit = Start(true, "annie", 1, {"--seed", std::to_string(seed), "--idle", "2"});
  ASSERT_TRUE(visit.program->Started());
  Wire wire{visit.caller, visit.caller};
  ASSERT_TRUE(visit.caller.WaitFor(testing::kAtPause, 60s)) << Errors(visit);
  ASSERT_TRUE(wire.Step("\r", testing::kAtMenu));
  ASSERT_EQ(testing::PlayToQuestion(wire, "T"), "") << Errors(visit);
  ASSERT_TRUE(wire.Step("Y", testing::kAtGameMenu));  // the next round, then no key
  ASSERT_TRUE(visit.caller.WaitFor("No key pressed for too long. Goodbye!", 10s));
  const auto status = visit.End(10s);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << Errors(visit);
  const auto places = testing::DecodeScoreFile(Read("windows", "GYR.STF"));
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], (testing::ScorePlace{"annie", expected}));
  EXPECT_NE(Read("windows", "GYR.LOG").find("Gyrandor host: caller idle too long"),
            std::string::npos)
      << Read("windows", "GYR.LOG");
}

// The caller's socket under Wine takes the door's writes only through
// WriteFile (send() says WSAENOTSOCK on an inherited socket there): a caller
// who stops reading must still end the visit through the write deadline.
TEST_F(WineDoor, ACallerWhoStopsReadingIsEndedByTheWriteDeadline) {
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  // Small buffers, so that the door's output fills them within a few keys.
  Visit visit =
      StartWindows("annie", 1, {"--idle", "3", "--seed", std::to_string(seed)}, kMystic, 4096);
  ASSERT_TRUE(visit.program->Started());
  Wire wire{visit.caller, visit.caller};
  ASSERT_TRUE(visit.caller.WaitFor(testing::kAtPause, 60s)) << Errors(visit);
  ASSERT_TRUE(wire.Step("\r", testing::kAtMenu));
  ASSERT_EQ(testing::PlayToQuestion(wire, "T"), "") << Errors(visit);
  ASSERT_TRUE(wire.Step("N", testing::kAtMenu));

  // From here on nothing is read, and Enters keep coming at "View the high
  // scores", each drawing much of the screen anew, until the door ends.
  ASSERT_TRUE(wire.Step("6", "View"));
  std::optional<int> status;
  const auto start = std::chrono::steady_clock::now();
  while (!status && std::chrono::steady_clock::now() - start < 20s) {
    ::send(visit.caller.Fd(), "\r", 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    status = visit.program->Wait(20ms);
  }
  ASSERT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << Errors(visit);
  EXPECT_NE(Read("windows", "GYR.LOG").find("Gyrandor host: caller stopped reading"),
            std::string::npos)
      << Read("windows", "GYR.LOG");
  const auto places = testing::DecodeScoreFile(Read("windows", "GYR.STF"));
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], (testing::ScorePlace{"annie", expected}));
}

// A door on standard input and output (comm type 0), as a host without a
// socket for its door runs it: on Windows the console's pipes.
class WineDoorOnStandardIo : public WineDoor {
 protected:
  // DOOR32.SYS, or with dropFile the name and text of another drop file.
  std::unique_ptr<BinaryRun> StartOnPipes(bool windows, std::vector<std::string> extra,
                                          const std::string& dropName = "DOOR32.SYS",
                                          const std::string& dropText = "") const {
    const char* side = windows ? "windows" : "linux";
    root_.Write(std::string(side) + "/node1/" + dropName,
                dropText.empty() ? Door32(0, "annie", 1, kMystic) : dropText);
    const std::string drop = root_.File(std::string(side) + "/node1/" + dropName);
    BinaryRunOptions options;
    options.arguments = {"--dropfile", windows ? WinePath(drop) : drop, "--path",
                         windows ? WinePath(System(side)) : System(side), "--fast"};
    options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
    if (windows) {
      options.program = GYR_WINE_RUN;
      options.arguments.insert(options.arguments.begin(),
                               {"wine", WindowsBuild() + "/src/gyrandor.exe"});
    }
    options.directory = System(side);
    return std::make_unique<BinaryRun>(options);
  }
};

TEST_F(WineDoorOnStandardIo, ASeededGameGivesTheLinuxDoorsBytesAndAHangUpKeepsTheBankedPoints) {
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  std::string screens[2];
  for (const bool windows : {true, false}) {
    SCOPED_TRACE(windows ? "Windows" : "Linux");
    auto door = StartOnPipes(windows, {"--seed", std::to_string(seed)});
    ASSERT_TRUE(door->Started());
    Wire wire{door->Input(), door->Output()};
    ASSERT_TRUE(door->Output().WaitFor(testing::kAtPause, 60s)) << door->Errors().Data();
    ASSERT_TRUE(wire.Step("\r", testing::kAtMenu));
    ASSERT_EQ(testing::PlayToQuestion(wire, "T"), "") << door->Errors().Data();
    ASSERT_TRUE(wire.Step("Y", testing::kAtGameMenu));
    // The caller hangs up in the second round: the first one's points stay.
    door->CloseKeys();
    const auto status = door->Wait(10s);
    EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door->Errors().Data();
    screens[windows ? 0 : 1] = door->Output().Data();
  }
  EXPECT_EQ(screens[0], screens[1]);
  const std::string windowsScores = Read("windows", "GYR.STF");
  EXPECT_EQ(windowsScores, Read("linux", "GYR.STF"));
  const auto places = testing::DecodeScoreFile(windowsScores);
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], (testing::ScorePlace{"annie", expected}));
  EXPECT_NE(Read("windows", "GYR.LOG").find("Gyrandor host: caller hung up"), std::string::npos)
      << Read("windows", "GYR.LOG");
}

// DOOR.SYS gives the time left in seconds: the limit comes within the test.
TEST_F(WineDoorOnStandardIo, TheTimeLimitEndsAGameTheWayAHangUpDoes) {
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM0:";
  lines[1] = "38400";
  lines[3] = "1";  // node
  lines[9] = "Bob Real";
  lines[17] = "4";  // seconds left
  lines[18] = "60";
  lines[19] = "GR";
  lines[20] = "25";
  lines[35] = "bobby";
  std::string doorSys;
  for (const std::string& line : lines) doorSys += line + "\r\n";
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  auto door =
      StartOnPipes(true, {"--idle", "0", "--seed", std::to_string(seed)}, "DOOR.SYS", doorSys);
  ASSERT_TRUE(door->Started());
  Wire wire{door->Input(), door->Output()};
  ASSERT_TRUE(door->Output().WaitFor(testing::kAtPause, 60s)) << door->Errors().Data();
  ASSERT_TRUE(wire.Step("\r", testing::kAtMenu));
  ASSERT_EQ(testing::PlayToQuestion(wire, "T"), "") << door->Errors().Data();
  ASSERT_TRUE(wire.Step("Y", testing::kAtGameMenu));  // the next round, until the time is up
  const auto status = door->Wait(10s);
  ASSERT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door->Errors().Data();
  EXPECT_NE(Read("windows", "GYR.LOG").find("Gyrandor host: time limit reached"), std::string::npos)
      << Read("windows", "GYR.LOG");
  const auto places = testing::DecodeScoreFile(Read("windows", "GYR.STF"));
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], (testing::ScorePlace{"bobby", expected}));
}

TEST_F(WineDoor, TwoDoorsLeavingTogetherBothKeepTheirResults) {
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  Visit visits[2] = {Start(true, "annie", 1, {"--seed", std::to_string(seed)}),
                     Start(true, "bobby", 2, {"--seed", std::to_string(seed)})};
  for (Visit& visit : visits) {
    ASSERT_TRUE(visit.program->Started());
    Wire wire{visit.caller, visit.caller};
    ASSERT_TRUE(visit.caller.WaitFor(testing::kAtPause, 60s)) << Errors(visit);
    ASSERT_TRUE(wire.Step("\r", testing::kAtMenu));
    ASSERT_EQ(testing::PlayToQuestion(wire, "T"), "") << Errors(visit);
  }
  // Both finish their games at once and save into the same GYR.STF.
  for (Visit& visit : visits) ASSERT_TRUE(visit.caller.Send("N"));
  for (Visit& visit : visits) ASSERT_TRUE(visit.caller.WaitFor(testing::kAtMenu, 10s));
  std::this_thread::sleep_for(150ms);
  for (Visit& visit : visits) ASSERT_TRUE(visit.caller.Send("\x1b"));
  for (Visit& visit : visits) {
    const auto status = visit.End(10s);
    EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << Errors(visit);
  }
  const auto places = testing::DecodeScoreFile(Read("windows", "GYR.STF"));
  ASSERT_EQ(places.size(), 10u);
  std::vector<std::string> top = {places[0].name, places[1].name};
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"annie", "bobby"}));
  EXPECT_EQ(places[0].score, expected);
  EXPECT_EQ(places[1].score, expected);
}

}  // namespace
}  // namespace gyr
