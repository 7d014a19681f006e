// The --serve server on Windows, with a stand-in door program: the caller's
// socket inherited and named in a DOOR32.SYS, the door's end noticed through
// its process, nodes, refusals, deadlines and the stop. The server runs on a
// thread of the test program, on a clock of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <winsock2.h>
#include <ws2tcpip.h>

#include "server/TelnetServer.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

using testing::TempDir;
using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The server's time: stands still until the test moves it. The loop looks
// at it at least every 100 ms, so a move needs no wake.
class TestClock final : public ServeClock {
 public:
  explicit TestClock(std::shared_ptr<std::atomic<std::int64_t>> ms) : ms_(std::move(ms)) {}
  std::int64_t MonotonicMs() override { return ms_->load(); }
  std::uint32_t WallSeconds() override {
    return 1'700'000'000u + static_cast<std::uint32_t>(ms_->load() / 1000);
  }

 private:
  std::shared_ptr<std::atomic<std::int64_t>> ms_;
};

constexpr std::size_t kRecord = 31;  // a record of TOLVAN.ON

void WriteRecord(const std::string& path, int node, const std::string& text) {
  if (FILE* create = std::fopen(path.c_str(), "ab")) std::fclose(create);
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string record(kRecord, '\0');
  text.copy(record.data(), kRecord - 1);
  file.seekp(static_cast<std::streamoff>((node - 1) * kRecord));
  file.write(record.data(), static_cast<std::streamsize>(record.size()));
}

int CountLines(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

std::string StandInProgram() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring wide(path, length);
  wide = wide.substr(0, wide.find_last_of(L"\\/") + 1) + L"gyr_serve_standin.exe";
  std::string narrow;
  for (const wchar_t c : wide) narrow += static_cast<char>(c);  // the build's paths are ASCII
  return narrow;
}

// A TelnetServer on a thread, started on a free loopback port.
class ServerThread {
 public:
  // arguments: what the door's command has after the drop file.
  explicit ServerThread(ServeSettings settings, const std::vector<std::string>& arguments = {}) {
    settings.systemPath = dir_.Path();
    settings.doorCommand = {StandInProgram(), "%f"};
    settings.doorCommand.insert(settings.doorCommand.end(), arguments.begin(), arguments.end());
    server_ =
        std::make_unique<TelnetServer>(settings, DoorRunner{}, std::make_unique<TestClock>(ms_));
    const auto listening = server_->Listen();
    if (!listening) throw std::runtime_error(listening.Error());
    thread_ = std::thread([this] {
      result_ = server_->Run();
      done_ = true;
    });
  }
  ~ServerThread() { Stop(); }

  int Port() const { return server_->Port(); }
  void Advance(Ms step) { ms_->fetch_add(step.count()); }
  void RequestStop() { server_->Stop(); }
  // Stops the server and gives Run's result; doors still running are
  // given their grace time on the test's clock, and then killed.
  int Stop() {
    if (thread_.joinable()) {
      server_->Stop();
      while (!done_) {
        std::this_thread::sleep_for(20ms);
        Advance(100ms);
      }
      thread_.join();
    }
    return result_;
  }
  const TempDir& Dir() const { return dir_; }
  std::string Log() const { return dir_.Read("GYR.LOG"); }

 private:
  TempDir dir_;
  std::shared_ptr<std::atomic<std::int64_t>> ms_ = std::make_shared<std::atomic<std::int64_t>>(0);
  std::unique_ptr<TelnetServer> server_;
  std::thread thread_;
  std::atomic<bool> done_{false};
  int result_ = -1;
};

// A caller with WinSock, as a plain telnet client: agrees to what the
// server will do, refuses what it asks the client to do (window size,
// terminal type), and keeps the data bytes, telnet commands dropped.
class Caller {
 public:
  // answers false: a connection that sends nothing at all. receiveBuffer > 0
  // shrinks the socket's receive buffer before it connects. The socket is
  // kept from the doors the server starts, as a caller's own would be.
  explicit Caller(int port, bool answers = true, int receiveBuffer = 0) : answers_(answers) {
    socket_ =
        ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (receiveBuffer > 0) {
      ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer),
                   sizeof receiveBuffer);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot connect to the server");
    }
  }
  ~Caller() { ::closesocket(socket_); }
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  void Send(const std::string& bytes) {
    ::send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
  }
  // Sends what the socket takes now, without waiting; false once the
  // connection is gone.
  bool SendSome(const std::string& bytes) {
    u_long nonBlocking = 1;
    ::ioctlsocket(socket_, FIONBIO, &nonBlocking);
    const int sent = ::send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
    nonBlocking = 0;
    ::ioctlsocket(socket_, FIONBIO, &nonBlocking);
    return sent >= 0 || ::WSAGetLastError() == WSAEWOULDBLOCK;
  }
  // Reads until the data holds text; false at the end or after timeout.
  bool WaitFor(const std::string& text, Ms timeout = 10s) {
    const auto end = Clock::now() + timeout;
    while (data_.find(text) == std::string::npos) {
      if (closed_ || Clock::now() >= end) return false;
      Pump();
    }
    return true;
  }
  bool WaitForClose(Ms timeout = 10s) {
    const auto end = Clock::now() + timeout;
    while (!closed_ && Clock::now() < end) Pump();
    return closed_;
  }
  const std::string& Data() const { return data_; }

 private:
  void Pump() {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_, &readable);
    timeval wait{0, 20'000};
    if (::select(0, &readable, nullptr, nullptr, &wait) <= 0) return;
    char buffer[4096];
    const int count = ::recv(socket_, buffer, sizeof buffer, 0);
    if (count <= 0) {
      closed_ = true;
      return;
    }
    for (int i = 0; i < count; ++i) {
      const auto byte = static_cast<unsigned char>(buffer[i]);
      if (verb_ != 0) {
        const char answer[] = {'\xFF', static_cast<char>(verb_ == 0xFB ? 0xFD : 0xFC),
                               static_cast<char>(byte)};
        if (answers_ && (verb_ == 0xFB || verb_ == 0xFD)) Send(std::string(answer, sizeof answer));
        verb_ = 0;
      } else if (inSub_) {
        if (byte == 0xF0 && last_ == 0xFF) inSub_ = false;
      } else if (byte == 0xFF && !command_) {
        command_ = true;
      } else if (command_ && byte != 0xFF) {
        command_ = false;
        if (byte >= 0xFB && byte <= 0xFE) verb_ = byte;  // WILL, WONT, DO, DONT and the option
        if (byte == 0xFA) inSub_ = true;
      } else {
        command_ = false;  // IAC IAC: a data byte 0xFF
        data_ += static_cast<char>(byte);
      }
      last_ = byte;
    }
  }

  bool answers_;
  SOCKET socket_ = INVALID_SOCKET;
  std::string data_;
  bool closed_ = false;
  bool command_ = false;
  bool inSub_ = false;
  unsigned char verb_ = 0;
  unsigned char last_ = 0;
};

// Connects, gives the name and waits for the stand-in's first line. The
// client refuses the terminal type, which a server cannot tell from no
// answer yet: the door starts when the wait for it is over.
std::unique_ptr<Caller> Enter(ServerThread& server, const std::string& name, int node) {
  auto caller = std::make_unique<Caller>(server.Port());
  EXPECT_TRUE(caller->WaitFor("Your name: ")) << caller->Data();
  caller->Send(name + "\r\n");
  EXPECT_TRUE(caller->WaitFor(name + "\r\n")) << caller->Data();
  server.Advance(2s);
  EXPECT_TRUE(caller->WaitFor("door comm=2 node=" + std::to_string(node) + " name=" + name))
      << caller->Data() << server.Log();
  return caller;
}

bool Eventually(const std::function<bool()>& condition, Ms timeout = 10s) {
  const auto end = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

ServeSettings Nodes(int count) {
  ServeSettings settings;
  settings.nodes = count;
  return settings;
}

class WindowsServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
  }
  static void TearDownTestSuite() { ::WSACleanup(); }
};

TEST_F(WindowsServer, TheDoorGetsADoor32SysNamingItsInheritedSocketAndPlaysOnIt) {
  ServerThread server(Nodes(2));
  auto ann = Enter(server, "Ann", 1);
  EXPECT_NE(ann->Data().find("emulation=1"), std::string::npos) << ann->Data();
  // Keys reach the door on the inherited socket, and its answers come back.
  ann->Send("a");
  EXPECT_TRUE(ann->WaitFor("key=61")) << ann->Data();
  auto bob = Enter(server, "Bob", 2);
  const std::string drop = server.Dir().Read("node2/DOOR32.SYS");
  EXPECT_EQ(drop.substr(0, 3), "2\r\n") << drop;
  EXPECT_NE(drop.find("\r\nBob\r\nBob\r\n"), std::string::npos) << drop;
  ann->Send("q");
  EXPECT_TRUE(ann->WaitFor("bye"));
  EXPECT_TRUE(ann->WaitForClose()) << "the server kept the caller's socket after the door ended";
  EXPECT_TRUE(Eventually([&] { return server.Log().find("left node 1") != std::string::npos; }))
      << server.Log();
  EXPECT_FALSE(server.Dir().Exists("node1/DOOR32.SYS"));
  // Node 1 is free again, and the lowest.
  auto cy = Enter(server, "Cy", 1);
  EXPECT_EQ(server.Stop(), 0);
}

// The door's command line reaches it argument by argument, whatever
// blanks, quotes and backslashes they hold, with the node, charset and
// socket put in.
TEST_F(WindowsServer, TheDoorsCommandLineKeepsItsArgumentsWhole) {
  ServeSettings settings = Nodes(1);
  settings.utf8 = true;
  ServerThread server(settings, {"--node=%n", "--charset", "%c", "two words", "say \"hi\"",
                                 "C:\\end\\", "", "%h", "100%"});
  auto ann = Enter(server, "Ann", 1);
  const std::string line = ann->Data().substr(ann->Data().find("door comm="));
  const std::string handle = line.substr(
      line.find("handle=") + 7, line.find(' ', line.find("handle=")) - line.find("handle=") - 7);
  EXPECT_NE(line.find("[--node=1] [--charset] [utf8] [two words] [say \"hi\"] [C:\\end\\] [] [" +
                      handle + "] [100%]"),
            std::string::npos)
      << line;
}

// A link planted where a node's folder goes would send its DOOR32.SYS
// elsewhere: that node's door is not started.
TEST_F(WindowsServer, ALinkForANodesFolderIsRefused) {
  ServerThread server(Nodes(1));
  const std::string elsewhere = server.Dir().File("elsewhere");
  ASSERT_TRUE(::CreateDirectoryA(elsewhere.c_str(), nullptr));
  if (!::CreateSymbolicLinkA(server.Dir().File("node1").c_str(), elsewhere.c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY)) {
    GTEST_SKIP() << "no directory link could be made here";
  }
  const DWORD attributes = ::GetFileAttributesA(server.Dir().File("node1").c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    GTEST_SKIP() << "the system does not show the link as a reparse point (Wine 8 does not)";
  }
  Caller ann(server.Port());
  ASSERT_TRUE(ann.WaitFor("Your name: "));
  ann.Send("Ann\r\n");
  ASSERT_TRUE(ann.WaitFor("Ann\r\n"));
  server.Advance(2s);
  EXPECT_TRUE(ann.WaitFor("Sorry, the game could not be started.")) << ann.Data();
  EXPECT_NE(server.Log().find("is a link, not a folder of its own"), std::string::npos)
      << server.Log();
  EXPECT_FALSE(server.Dir().Exists("elsewhere/DOOR32.SYS"));
}

TEST_F(WindowsServer, AllNodesBusyAndADoorsExitStatus) {
  ServerThread server(Nodes(1));
  auto ann = Enter(server, "Ann", 1);
  Caller late(server.Port());
  EXPECT_TRUE(late.WaitFor("All 1 nodes are busy. Please call again later.")) << late.Data();
  EXPECT_TRUE(late.WaitForClose());
  WriteRecord(server.Dir().File("TOLVAN.ON"), 1, "Ann : Playing");
  ann->Send("x");  // the stand-in exits with status 3, its record left behind
  EXPECT_TRUE(Eventually([&] { return server.Log().find("(exit status 3)") != std::string::npos; }))
      << server.Log();
  EXPECT_EQ(server.Dir().Read("TOLVAN.ON"), std::string(kRecord, '\0'));
  auto bob = Enter(server, "Bob", 1);
}

TEST_F(WindowsServer, ACallerWhoVanishesEndsTheDoorAndFreesTheNode) {
  ServerThread server(Nodes(1));
  auto ann = Enter(server, "Ann", 1);
  ann.reset();  // the line drops
  EXPECT_TRUE(Eventually([&] { return server.Log().find("left node 1") != std::string::npos; }))
      << server.Log();
  EXPECT_EQ(server.Dir().Read("HANGUP.1"), "gone from node 1\n");
  auto bob = Enter(server, "Bob", 1);
}

// Windows has no SIGTERM for another process: the server ends its side of
// each caller's connection, the caller's client closes too, as a telnet
// client does, and the door takes that for a hang-up.
TEST_F(WindowsServer, StoppingEndsEachVisitThroughItsHangUpPath) {
  ServerThread server(Nodes(2));
  auto ann = Enter(server, "Ann", 1);
  auto bob = Enter(server, "Bob", 2);
  server.RequestStop();
  EXPECT_TRUE(ann->WaitForClose());
  EXPECT_TRUE(bob->WaitForClose());
  ann.reset();
  bob.reset();
  EXPECT_TRUE(Eventually([&] { return server.Log().find("stopped") != std::string::npos; }))
      << server.Log();
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(server.Dir().Read("HANGUP.1"), "gone from node 1\n");
  EXPECT_EQ(server.Dir().Read("HANGUP.2"), "gone from node 2\n");
  const std::string log = server.Log();
  EXPECT_NE(log.find("stopping; 2 nodes in use"), std::string::npos) << log;
  EXPECT_EQ(log.find("killed"), std::string::npos) << log;
  EXPECT_FALSE(server.Dir().Exists("node1/DOOR32.SYS"));
}

// A door that stays after the grace time is killed and its node freed.
TEST_F(WindowsServer, StoppingKillsADoorThatStays) {
  ServerThread server(Nodes(1));
  auto ann = Enter(server, "Ann", 1);  // the client stays: so does the door
  EXPECT_EQ(server.Stop(), 0);
  const std::string log = server.Log();
  EXPECT_NE(log.find("node 1: Gyrandor server: node did not stop in time; killed"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("stopped"), std::string::npos) << log;
}

TEST_F(WindowsServer, SilentAndNamelessCallersAreLetGoAtTheirDeadlines) {
  ServerThread server(Nodes(2));
  Caller silent(server.Port(), false);
  Caller typing(server.Port());
  ASSERT_TRUE(silent.WaitFor("Your name: "));
  typing.Send("Al");
  ASSERT_TRUE(typing.WaitFor("Al"));
  std::this_thread::sleep_for(200ms);  // the server has read the keys
  server.Advance(15'000ms);
  EXPECT_TRUE(silent.WaitFor("No name was given. Goodbye.")) << silent.Data();
  EXPECT_TRUE(silent.WaitForClose());
  EXPECT_FALSE(typing.WaitForClose(300ms)) << "a caller who types has the whole name time";
  server.Advance(45'000ms);  // 60 s after it came
  EXPECT_TRUE(typing.WaitFor("No name was given. Goodbye.")) << typing.Data();
  EXPECT_TRUE(typing.WaitForClose());
  EXPECT_NE(server.Log().find("let go: sent nothing"), std::string::npos) << server.Log();
  EXPECT_NE(server.Log().find("gave no name in time"), std::string::npos) << server.Log();
}

TEST_F(WindowsServer, OneAddressCannotFillTheNameDialogue) {
  ServeSettings settings = Nodes(2);
  settings.maxWaitingPerAddress = 2;
  ServerThread server(settings);
  std::vector<std::unique_ptr<Caller>> callers;
  for (int i = 0; i < 2; ++i) {
    callers.push_back(std::make_unique<Caller>(server.Port()));
    ASSERT_TRUE(callers.back()->WaitFor("Your name: "));
  }
  Caller third(server.Port());
  EXPECT_TRUE(third.WaitFor("Too many callers are connecting at once.")) << third.Data();
  EXPECT_TRUE(third.WaitForClose());
}

// A caller who never reads while its keys make the server answer (telnet
// offers, each refused) is let go once the answers pile up.
TEST_F(WindowsServer, ACallerWhoNeverReadsIsLetGo) {
  ServerThread server(Nodes(1));
  Caller deaf(server.Port(), false, 4096);
  std::string offers;
  for (int i = 0; i < 4096; ++i) offers += "\xFF\xFB\xC8";  // IAC WILL 200
  const auto end = Clock::now() + 20s;
  bool connected = true;
  while (connected && Clock::now() < end &&
         server.Log().find("let go: not reading") == std::string::npos) {
    connected = deaf.SendSome(offers);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(
      Eventually([&] { return server.Log().find("let go: not reading") != std::string::npos; }, 5s))
      << server.Log();
  // The node was never taken: the next caller plays.
  auto ann = Enter(server, "Ann", 1);
}

// Connect-and-close in a loop: a few lines a second about the address, and
// a count of the rest.
TEST_F(WindowsServer, ACallerWhoConnectsAndClosesInALoopCannotFloodTheLog) {
  ServerThread server(Nodes(1));
  constexpr int kConnections = 40;
  for (int i = 0; i < kConnections; ++i) {
    Caller caller(server.Port(), false);
    ASSERT_TRUE(caller.WaitFor(" ")) << "connection " << i;
  }
  const auto counted = [&] {
    const std::string log = server.Log();
    const int about = CountLines(log, "caller from 127.0.0.1:");
    long leftOut = 0;  // "N lines about 127.0.0.1 left out", "1 line about ..."
    const std::string note = " about 127.0.0.1 left out";
    for (std::size_t at = log.find(note); at != std::string::npos; at = log.find(note, at + 1)) {
      const std::size_t word = log.rfind(' ', at - 1);  // before "line" or "lines"
      const std::size_t number = log.rfind(' ', word - 1);
      leftOut += std::atol(log.c_str() + number + 1);
    }
    return std::pair<int, long>(about, leftOut);
  };
  EXPECT_TRUE(Eventually([&] {
    server.Advance(1100ms);
    const auto [about, leftOut] = counted();
    return about + leftOut == kConnections;
  })) << server.Log();
  const auto [about, leftOut] = counted();
  EXPECT_GT(about, 0);
  EXPECT_GT(leftOut, 0) << server.Log();
}

TEST_F(WindowsServer, ThePortIsTheServersAlone) {
  ServerThread server(Nodes(1));
  ServeSettings taken;
  taken.port = server.Port();
  TelnetServer second(taken, DoorRunner{});
  const auto listening = second.Listen();
  EXPECT_FALSE(listening.Ok()) << "a second server took the port";
  if (!listening) {
    EXPECT_NE(listening.Error().find("cannot listen on 127.0.0.1:"), std::string::npos);
  }
  ServeSettings named;
  named.address = "localhost";
  TelnetServer third(named, DoorRunner{});
  const auto refused = third.Listen();
  ASSERT_FALSE(refused.Ok());
  EXPECT_NE(refused.Error().find("give a numeric address"), std::string::npos);
}

}  // namespace
}  // namespace gyr
