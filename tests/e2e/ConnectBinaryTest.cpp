// The built program as a door under a host that runs its doors on a socket
// of its own, the way ENiGMA's io: socket does: the host listens on a
// loopback port for this one door run, writes DOOR32.SYS with comm type 2
// and handle -1, starts the door with the port and pipes the caller's
// terminal to the first connection made to it. The bytes are plain, with a
// lone CR for Enter. The test's listener plays the host and the caller.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BinaryRun.h"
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

// A loopback listener on a port the kernel chose, as the host opens it.
class HostPort {
 public:
  HostPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 1) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      Close();
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~HostPort() { Close(); }
  HostPort(const HostPort&) = delete;
  HostPort& operator=(const HostPort&) = delete;

  int Port() const { return port_; }
  // The door's connection, once it has made it within the time.
  ByteStream Accept(std::chrono::milliseconds timeout) {
    pollfd entry{fd_, POLLIN, 0};
    if (fd_ < 0 || ::poll(&entry, 1, static_cast<int>(timeout.count())) != 1) return ByteStream();
    return ByteStream(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// What ENiGMA writes: comm type 2, handle -1 and always 546 minutes.
std::string EnigmaDoor32(const std::string& alias) {
  return Lines(
      {"2", "-1", "38400", "ENiGMA 1/2 v0.5.0", "1", "Ann Real", alias, "10", "546", "1", "2"});
}

// The texts of the log lines, without date, time and node.
std::vector<std::string> LogTexts(const std::string& contents) {
  std::vector<std::string> texts;
  std::istringstream in(contents);
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find(" node ");
    const auto colon = line.find(": ", at == std::string::npos ? 0 : at);
    texts.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
  }
  return texts;
}

class ConnectBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.Write("GYR.INI", testing::kSettingsFile);
    system_.Write("GYR.WRD", testing::PuzzleFile());
    node_.Write("door32.sys", EnigmaDoor32(kName));
  }

  // The door as the host starts it: its own standard input and output are
  // pipes that nobody uses.
  std::unique_ptr<BinaryRun> Start(int port, std::vector<std::string> extra = {},
                                   const std::string& dropFile = "door32.sys") const {
    BinaryRunOptions options;
    options.arguments = {"--dropfile", node_.File(dropFile), "--path", system_.Path(), "--fast",
                         "--connect",  std::to_string(port)};
    options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
    options.directory = system_.Path();
    return std::make_unique<BinaryRun>(options);
  }

  std::string Activity() const { return system_.Read("TOLVAN.ON"); }
  // Every record blank. (One read: the begin and end of two reads would
  // walk from one string into the other.)
  bool ActivityBlank() const {
    const std::string activity = Activity();
    return std::all_of(activity.begin(), activity.end(), [](char c) { return c == '\0'; });
  }

  // CP437 y with diaeresis: on a plain connection it must go out alone, where
  // telnet would double it.
  static constexpr const char* kName = "J\xFFrgen";
  testing::TempDir system_;
  testing::TempDir node_;
};

TEST_F(ConnectBinary, PlaysAGameOnTheConnectionItMakesToTheHost) {
  std::uint32_t expected = 0;
  const std::uint32_t seed = testing::PayingSeed(testing::kPuzzle, "T", expected);
  HostPort host;
  ASSERT_GT(host.Port(), 0);
  auto door = Start(host.Port(), {"--seed", std::to_string(seed)});
  ASSERT_TRUE(door->Started());
  ByteStream line = host.Accept(5s);
  ASSERT_GE(line.Fd(), 0) << "the door did not connect: " << door->Errors().Data();
  Wire caller{line, line};

  ASSERT_TRUE(line.WaitFor(testing::kAtPause, 5s)) << door->Errors().Data();
  ASSERT_TRUE(caller.Step("\r", testing::kAtMenu));
  ASSERT_EQ(testing::PlayToQuestion(caller, "T"), "");
  ASSERT_TRUE(caller.Step("N", testing::kAtMenu));
  ASSERT_TRUE(caller.Step("6", "View"));
  ASSERT_TRUE(caller.Step("\r", testing::kAtPause));
  ASSERT_TRUE(caller.Step("\r", "View"));
  ASSERT_TRUE(caller.Step("\x1b", testing::kAtFarewell));
  const auto status = door->Wait(5s);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door->Errors().Data();
  EXPECT_TRUE(line.WaitForEnd(2s)) << "the door kept the connection open";

  // Everything went over the connection, as plain bytes.
  EXPECT_EQ(door->Output().Data(), "");
  EXPECT_EQ(door->Errors().Data(), "");
  const std::string& wire = line.Data();
  EXPECT_NE(wire.find(kName), std::string::npos);
  EXPECT_EQ(wire.find("\xFF\xFF"), std::string::npos);
  EXPECT_NE(testing::ScreenRow(wire, 1).find("\xFA\xFA\xC4\xC4"), std::string::npos);

  const auto places = testing::DecodeScoreFile(system_.Read("GYR.STF"));
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], (testing::ScorePlace{kName, expected}));
  EXPECT_TRUE(ActivityBlank()) << Activity();

  // The handle -1 of the drop file is no matter for a note: the door knows
  // where its caller is.
  const std::vector<std::string> log = LogTexts(system_.Read("GYR.LOG"));
  ASSERT_EQ(log.size(), 3u) << system_.Read("GYR.LOG");
  EXPECT_EQ(log[0], "Gyrandor host: \"" + std::string(kName) +
                        "\" enters on node 2 by connection to 127.0.0.1:" +
                        std::to_string(host.Port()) + ", cp437");
  EXPECT_EQ(log[2], "Gyr 1.0 : \"" + std::string(kName) + "\" leaves (Esc): 1 game, best " +
                        std::to_string(expected) + ", entered the high scores");
}

// How a visit on the connection ends, and what row 24 says then.
struct ConnectEnding {
  enum class End { HostCloses, Wait };
  const char* name;
  End end;
  std::vector<std::string> extra;
  std::string dropFile;
  std::string how;
  std::string notice;  // row 24 at the end
};
void PrintTo(const ConnectEnding& c, std::ostream* os) { *os << c.name; }

const ConnectEnding kConnectEndings[] = {
    {.name = "the_host_closes_the_connection",
     .end = ConnectEnding::End::HostCloses,
     .extra = {},
     .dropFile = "door32.sys",
     .how = "hang-up",
     .notice = ""},
    {.name = "idle",
     .end = ConnectEnding::End::Wait,
     .extra = {"--idle", "2"},
     .dropFile = "door32.sys",
     .how = "idle",
     .notice = "No key pressed for too long. Goodbye!"},
    {.name = "time_limit",
     .end = ConnectEnding::End::Wait,
     .extra = {},
     .dropFile = "DOOR.SYS",
     .how = "time limit",
     .notice = "Your time for this call is used up. Goodbye!"},
};

class ConnectBinaryEnding : public ConnectBinary,
                            public ::testing::WithParamInterface<ConnectEnding> {};

TEST_P(ConnectBinaryEnding, HangUpIdleAndTimeLimitEndTheVisitOnTheConnection) {
  using End = ConnectEnding::End;
  const ConnectEnding& c = GetParam();
  node_.Write("DOOR.SYS", [] {
    std::vector<std::string> lines(52, "0");
    lines[0] = "COM0:";
    lines[3] = "2";
    lines[9] = "Bob Real";
    lines[17] = "2";  // seconds left
    lines[19] = "GR";
    lines[35] = "bobby";
    return Lines(lines);
  }());
  HostPort host;
  ASSERT_GT(host.Port(), 0);
  auto door = Start(host.Port(), c.extra, c.dropFile);
  ASSERT_TRUE(door->Started());
  ByteStream line = host.Accept(5s);
  ASSERT_GE(line.Fd(), 0) << door->Errors().Data();
  Wire caller{line, line};
  ASSERT_TRUE(line.WaitFor(testing::kAtPause, 5s)) << door->Errors().Data();
  ASSERT_TRUE(caller.Step("\r", testing::kAtMenu));
  ASSERT_NE(Activity().find("Gyrandor : Main"), std::string::npos);

  const auto ending = std::chrono::steady_clock::now();
  if (c.end == End::HostCloses) line.Close();
  const auto status = door->Wait(10s);
  ASSERT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << door->Errors().Data();
  if (c.end == End::HostCloses) {
    EXPECT_LT(std::chrono::steady_clock::now() - ending, 3s);
  }
  if (!c.notice.empty()) {
    line.WaitForEnd(2s);
    EXPECT_EQ(testing::ScreenRow(line.Data(), 24), c.notice);
  }
  EXPECT_TRUE(ActivityBlank()) << Activity();
  const std::vector<std::string> log = LogTexts(system_.Read("GYR.LOG"));
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("leaves (" + c.how + "): no game played"), std::string::npos)
      << system_.Read("GYR.LOG");
}

INSTANTIATE_TEST_SUITE_P(Endings, ConnectBinaryEnding, ::testing::ValuesIn(kConnectEndings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectBinary, NoHostOnThePortGivesOneLineStatusTwoAndALogLine) {
  int port = 0;
  {
    HostPort closed;  // a port that was free a moment ago, and nobody listens on now
    port = closed.Port();
  }
  ASSERT_GT(port, 0);
  auto door = Start(port);
  ASSERT_TRUE(door->Started());
  const auto status = door->Wait(5s);
  EXPECT_TRUE(ExitedWith(status, 2)) << DescribeStatus(status);
  const std::string expected = "cannot connect to 127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(door->Errors().Data().rfind("gyrandor: " + expected, 0), 0u) << door->Errors().Data();
  EXPECT_EQ(std::count(door->Errors().Data().begin(), door->Errors().Data().end(), '\n'), 1);
  EXPECT_EQ(door->Output().Data(), "");
  const std::vector<std::string> log = LogTexts(system_.Read("GYR.LOG"));
  ASSERT_EQ(log.size(), 1u) << system_.Read("GYR.LOG");
  EXPECT_EQ(log[0].rfind("Gyrandor host: " + expected, 0), 0u) << log[0];
  EXPECT_FALSE(system_.Exists("TOLVAN.ON"));
  EXPECT_FALSE(system_.Exists("GYR.STF"));
}

}  // namespace
}  // namespace gyr
