// The --serve server with a small fake door: negotiation, names, nodes,
// refusals, hang-ups, hard deaths, time-outs, SIGTERM and the log.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TelnetServerTestSupport.h"
#include "server/TelnetServer.h"
#include "server/linux/ServedDoor.h"
#include "signals/HangUpSignal.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

using testing::CountLogLines;
using testing::Eventually;
using testing::ServerProcess;
using testing::TelnetClient;
using testing::TempDir;
using namespace std::chrono_literals;

constexpr std::size_t kRecord = 31;

void Append(const std::string& path, const std::string& line) {
  std::ofstream(path, std::ios::app) << line << "\n";
}

void WriteRecord(const std::string& path, int node, const std::string& text) {
  if (FILE* create = std::fopen(path.c_str(), "ab")) std::fclose(create);
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::array<char, kRecord> record{};
  text.copy(record.data(), kRecord - 1);
  file.seekp(static_cast<std::streamoff>((node - 1) * kRecord));
  file.write(record.data(), record.size());
}

std::string Record(const TempDir& dir, int node) {
  const std::string all = dir.Read("TOLVAN.ON");
  const std::size_t at = static_cast<std::size_t>(node - 1) * kRecord;
  return all.size() >= at + kRecord ? all.substr(at, kRecord) : std::string();
}

// A stand-in for the game: says who it serves, marks its node busy, then
// answers keys. q leaves, k dies hard, i makes it deaf to SIGTERM.
int FakeDoor(const ServedCaller& caller, const std::string& dir) {
  WatchHangUpSignals();
  auto connection = OpenServedConnection(caller);
  auto say = [&](const std::string& text) {
    connection->Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  WriteRecord(dir + "TOLVAN.ON", caller.node, "Fake : Playing");
  say("door node=" + std::to_string(caller.node) + " of " + std::to_string(caller.nodeCount) +
      " name=" + caller.name + " utf8=" + std::to_string(caller.utf8) +
      " type=" + caller.terminalType + " size=" + std::to_string(caller.columns) + "x" +
      std::to_string(caller.rows) + "\r\n");
  bool deaf = false;
  for (int turn = 0; turn < 300; ++turn) {  // 30 seconds at most
    std::uint8_t keys[64];
    const int count = connection->Read(keys, sizeof keys, 100);
    if (!deaf && HangUpSignalled()) {
      Append(dir + "HANGUPS", "signal on node " + std::to_string(caller.node));
      say("signal\r\n");
      return 0;
    }
    if (count < 0) {
      Append(dir + "HANGUPS", "gone from node " + std::to_string(caller.node));
      return 0;
    }
    for (int i = 0; i < count; ++i) {
      if (keys[i] == 'q') {
        say("bye\r\n");
        WriteRecord(dir + "TOLVAN.ON", caller.node, "");
        return 0;
      }
      if (keys[i] == 'k') ::raise(SIGKILL);
      if (keys[i] == 'i') {
        ::signal(SIGTERM, SIG_IGN);
        deaf = true;
      }
      char hex[16];
      std::snprintf(hex, sizeof hex, "key=%02X\r\n", keys[i]);
      say(hex);
    }
  }
  return 0;
}

// A server on a virtual clock: its deadlines pass when a test says so.
struct Served {
  TempDir dir;
  std::unique_ptr<ServerProcess> server;

  explicit Served(ServeSettings settings = {}) {
    settings.systemPath = dir.Path();
    const std::string path = dir.Path();
    server = std::make_unique<ServerProcess>(
        settings, [path](const ServedCaller& caller) { return FakeDoor(caller, path); },
        testing::ServerTime::Virtual);
  }
  std::string Log() const { return dir.File("GYR.LOG"); }
};

// Connects, gives the name and waits for the fake door's first line.
std::unique_ptr<TelnetClient> Enter(int port, const std::string& name, int node) {
  auto client = std::make_unique<TelnetClient>(port);
  EXPECT_TRUE(client->WaitFor("Your name: ")) << client->Data();
  client->Send(name + "\r\n");
  EXPECT_TRUE(client->WaitFor("door node=" + std::to_string(node) + " ")) << client->Data();
  return client;
}

ServeSettings Nodes(int count) {
  ServeSettings settings;
  settings.nodes = count;
  return settings;
}

TEST(TelnetServer, NegotiatesCharacterModeAndAsksForWindowAndTerminal) {
  Served served;
  TelnetClient client(served.server->Port(), "xterm-256color");
  ASSERT_TRUE(client.WaitFor("Your name: "));
  // ECHO is 1, SGA 3, TTYPE 24, NAWS 31.
  for (const char* asked : {"WILL 1", "WILL 3", "DO 3", "DO 31", "DO 24", "SB TTYPE SEND"}) {
    EXPECT_TRUE(client.WaitForNegotiation(asked)) << asked;
  }
  client.Send("Ann\r\n");
  ASSERT_TRUE(client.WaitFor("door node=1 of 4 name=Ann utf8=1 type=xterm-256color size=80x25\r\n"))
      << client.Data();
  // The LF of the CR LF belongs to the name: the door's first key is the x.
  const std::size_t mark = client.Mark();
  client.Send("x");
  ASSERT_TRUE(client.WaitFor("key=", 2s, mark));
  EXPECT_EQ(client.Data().substr(mark), "key=78\r\n");
}

TEST(TelnetServer, CharsetFollowsTheTerminalTypeUnlessForced) {
  struct Case {
    const char* what;
    const char* terminalType;
    bool answers;
    std::optional<bool> forced;
    const char* expected;
  };
  const Case cases[] = {
      {"BBS terminal", "ANSI", true, std::nullopt, "utf8=0 type=ANSI "},
      {"upper-case xterm", "XTERM", true, std::nullopt, "utf8=1 type=XTERM "},
      {"no terminal type", "", false, std::nullopt, "utf8=0 type= size=0x0"},
      {"forced CP437", "xterm", true, false, "utf8=0 type=xterm "},
      {"forced UTF-8", "syncterm", true, true, "utf8=1 type=syncterm "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServeSettings settings;
    settings.utf8 = c.forced;
    Served served(settings);
    TelnetClient client(served.server->Port(), c.terminalType, c.answers);
    ASSERT_TRUE(client.WaitFor("Your name: "));
    client.Send("Cy\r");
    // A client that never names its terminal gets its door once the wait
    // for the answer is over.
    if (!c.answers) served.server->Advance(2s);
    EXPECT_TRUE(client.WaitFor(c.expected)) << client.Data();
  }
}

TEST(TelnetServer, GivesTheLowestFreeNodeAndTurnsAwayCallersWhenAllAreBusy) {
  Served served(Nodes(2));
  const int port = served.server->Port();
  auto ann = Enter(port, "Ann", 1);
  auto bob = Enter(port, "Bob", 2);

  TelnetClient late(port);
  EXPECT_TRUE(late.WaitFor("All 2 nodes are busy. Please call again later.\r\n")) << late.Data();
  EXPECT_TRUE(late.WaitForClose());
  EXPECT_EQ(late.Data().find("Your name"), std::string::npos);

  ann->Send("q");
  ASSERT_TRUE(ann->WaitFor("bye"));
  ASSERT_TRUE(Eventually([&] { return CountLogLines(served.Log(), {"left node 1"}) == 1; }, 2s));
  auto cy = Enter(port, "Cy", 1);  // node 1 again, though node 2 is still Bob's
  bob->Send("x");
  EXPECT_TRUE(bob->WaitFor("key=78"));

  EXPECT_EQ(CountLogLines(served.Log(),
                          {"node 0: ", "caller from 127.0.0.1:", "refused: all nodes busy"}),
            1);
  EXPECT_EQ(CountLogLines(served.Log(), {"node 1: ", "\"Ann\" from 127.0.0.1:", "on node 1"}), 1);
  EXPECT_EQ(CountLogLines(served.Log(), {"node 2: ", "\"Bob\" from 127.0.0.1:", "on node 2"}), 1);
  EXPECT_EQ(CountLogLines(served.Log(), {"node 1: ", "\"Cy\" from 127.0.0.1:", "on node 1"}), 1);
  EXPECT_EQ(CountLogLines(served.Log(), {"node 1: ", "\"Ann\" from", "left node 1"}), 1);
}

TEST(TelnetServer, ACallerWhoVanishesFreesTheNodeWithinASecond) {
  Served served(Nodes(1));
  const int port = served.server->Port();
  auto ann = Enter(port, "Ann", 1);
  ann->Vanish();
  EXPECT_TRUE(Eventually([&] { return CountLogLines(served.Log(), {"left node 1"}) == 1; }, 1s));
  EXPECT_TRUE(Eventually([&] { return served.dir.Read("HANGUPS") == "gone from node 1\n"; }, 1s));
  auto bob = Enter(port, "Bob", 1);
}

TEST(TelnetServer, ANodeThatDiesHardHasItsRecordBlankedAndTheOthersPlayOn) {
  Served served(Nodes(2));
  const int port = served.server->Port();
  auto ann = Enter(port, "Ann", 1);
  auto bob = Enter(port, "Bob", 2);
  ASSERT_EQ(Record(served.dir, 1).substr(0, 14), "Fake : Playing");

  ann->Send("k");
  EXPECT_TRUE(ann->WaitForClose());
  ASSERT_TRUE(Eventually(
      [&] { return CountLogLines(served.Log(), {"left node 1 (ended by signal 9)"}) == 1; }, 2s));
  EXPECT_EQ(Record(served.dir, 1), std::string(kRecord, '\0'));
  EXPECT_EQ(Record(served.dir, 2).substr(0, 15), std::string("Fake : Playing\0", 15));
  bob->Send("x");
  EXPECT_TRUE(bob->WaitFor("key=78"));
}

TEST(TelnetServer, ASilentCallerIsLetGoAndCostsTheOthersNothing) {
  ServeSettings settings;
  settings.nameTimeoutMs = 1000;
  Served served(settings);
  const int port = served.server->Port();
  TelnetClient silent(port);
  ASSERT_TRUE(silent.WaitFor("Your name: "));
  // While the silent one sits at the prompt another caller gets in at once.
  auto ann = Enter(port, "Ann", 1);
  served.server->Advance(999ms);
  EXPECT_FALSE(silent.WaitFor("No name", 100ms)) << silent.Data();
  served.server->Advance(1ms);
  EXPECT_TRUE(silent.WaitFor("No name was given. Goodbye.", 3s)) << silent.Data();
  EXPECT_TRUE(silent.WaitForClose(3s));
  EXPECT_EQ(
      CountLogLines(served.Log(), {"node 0: ", "caller from 127.0.0.1:", "gave no name in time"}),
      1);
  ann->Send("x");
  EXPECT_TRUE(ann->WaitFor("key=78"));
}

TEST(TelnetServer, SigtermEndsEveryVisitThroughItsHangUpPathAndExitsZero) {
  Served served(Nodes(3));
  const int port = served.server->Port();
  auto ann = Enter(port, "Ann", 1);
  auto bob = Enter(port, "Bob", 2);
  TelnetClient naming(port);
  ASSERT_TRUE(naming.WaitFor("Your name: "));

  served.server->Signal(SIGTERM);
  const auto status = served.server->WaitForExit(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(ann->WaitFor("signal\r\n"));
  EXPECT_TRUE(bob->WaitFor("signal\r\n"));
  EXPECT_TRUE(naming.WaitFor("The game is closing down."));
  for (TelnetClient* client : {ann.get(), bob.get(), &naming}) EXPECT_TRUE(client->WaitForClose());
  const std::string hangUps = served.dir.Read("HANGUPS");
  EXPECT_NE(hangUps.find("signal on node 1\n"), std::string::npos) << hangUps;
  EXPECT_NE(hangUps.find("signal on node 2\n"), std::string::npos) << hangUps;
  EXPECT_EQ(CountLogLines(served.Log(), {"Gyrandor server: stopped"}), 1);
}

TEST(TelnetServer, SigtermKillsANodeThatWillNotStopInTime) {
  ServeSettings settings;
  settings.stopGraceMs = 500;
  Served served(settings);
  auto ann = Enter(served.server->Port(), "Ann", 1);
  ann->Send("i");
  ASSERT_TRUE(ann->WaitFor("key=69"));

  served.server->Signal(SIGTERM);
  // The grace period runs on the server's clock, moved on until it exits.
  std::optional<int> status;
  for (int step = 0; step < 100 && !status; ++step) {
    served.server->Advance(50ms);
    status = served.server->WaitForExit(20ms);
  }
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_GE(served.server->Elapsed(), 500ms);
  EXPECT_TRUE(ann->WaitForClose());
  EXPECT_EQ(served.dir.Read("HANGUPS"), "");
  EXPECT_EQ(CountLogLines(served.Log(), {"node 1: ", "did not stop in time; killed"}), 1);
  EXPECT_EQ(Record(served.dir, 1), std::string(kRecord, '\0'));
}

// Sixteen connections that each type a byte now and then, never a whole
// name: they fill every place in the name dialogue. The name deadline counts
// from each connection's start, so they are let go at it however they
// drip, and a real caller gets in after them.
TEST(TelnetServer, SlowDripConnectionsAreLetGoAtTheDeadlineFromTheirStart) {
  ServeSettings settings;
  settings.nameTimeoutMs = 1500;
  settings.exempt = {"127.0.0.1"};  // all of them from one address, past its own cap
  Served served(settings);
  const int port = served.server->Port();
  std::vector<std::unique_ptr<testing::RawCaller>> drips;
  for (int i = 0; i < settings.maxWaiting; ++i) {
    drips.push_back(std::make_unique<testing::RawCaller>(port));
  }
  {
    TelnetClient early(port);  // every place in the dialogue is taken
    EXPECT_TRUE(early.WaitFor("Too many callers", 3s)) << early.Data();
  }
  // A byte from each every 200 ms of the server's time: none of it moves
  // the deadline, and none of them is let go before it.
  for (int step = 0; step < 7; ++step) {
    for (auto& drip : drips) drip->SendSome("a");
    served.server->Advance(200ms);
  }
  for (auto& drip : drips) EXPECT_FALSE(drip->ClosedByServer());
  served.server->Advance(100ms);  // 1500 ms after they came
  EXPECT_TRUE(Eventually(
      [&] {
        bool allClosed = true;
        for (auto& drip : drips) {
          if (!drip) continue;
          drip->SendSome("a");
          if (drip->ClosedByServer()) {
            drip.reset();  // as a client does once the server has closed
          } else {
            allClosed = false;
          }
        }
        return allClosed;
      },
      3s));
  // A real caller gets in once the server has seen them go.
  std::unique_ptr<TelnetClient> ann;
  ASSERT_TRUE(Eventually(
      [&] {
        ann = std::make_unique<TelnetClient>(port);
        return ann->WaitFor("Your name: ", 1s);
      },
      3s));
  ann->Send("Ann\r\n");
  EXPECT_TRUE(ann->WaitFor("door node=1 ")) << ann->Data();
  ann->Send("x");
  EXPECT_TRUE(ann->WaitFor("key=78"));
}

// Idle connections from one address take at most four of the places in the
// name dialogue: the fifth from that address is turned away at once, while
// a caller from another address still gets in. An address named exempt (a
// board relaying its callers) is not capped.
TEST(TelnetServer, OneAddressCannotFillThePlacesOfTheNameDialogue) {
  for (const bool exempt : {false, true}) {
    SCOPED_TRACE(exempt ? "exempt" : "capped");
    ServeSettings settings;
    if (exempt) settings.exempt = {"127.0.0.1"};
    Served served(settings);
    const int port = served.server->Port();
    std::vector<std::unique_ptr<testing::RawCaller>> idle;
    for (int i = 0; i < 4; ++i) {
      idle.push_back(std::make_unique<testing::RawCaller>(port));
      ASSERT_TRUE(idle.back()->WaitFor("Your name: ", 3s));
    }
    testing::RawCaller fifth(port);
    if (exempt) {
      EXPECT_TRUE(fifth.WaitFor("Your name: ", 3s));
    } else {
      EXPECT_TRUE(fifth.WaitFor("Too many callers are connecting at once.", 3s));
      EXPECT_TRUE(Eventually([&] { return fifth.ClosedByServer(); }, 1s));
      EXPECT_TRUE(Eventually(
          [&] {
            return CountLogLines(served.Log(), {"refused: too many connecting from one address"}) ==
                   1;
          },
          2s));
    }
    testing::RawCaller elsewhere(port, 0, 0x7F000002);  // 127.0.0.2
    EXPECT_TRUE(elsewhere.WaitFor("Your name: ", 3s));
  }
}

// A connection that sends nothing at all, not even the telnet answers every
// client gives, is let go at the sooner deadline; one that has said
// something keeps the whole name time.
TEST(TelnetServer, AConnectionThatSendsNothingIsLetGoSooner) {
  Served served;
  const int port = served.server->Port();
  testing::RawCaller silent(port);
  testing::RawCaller speaking(port);
  ASSERT_TRUE(silent.WaitFor("Your name: ", 3s));
  ASSERT_TRUE(speaking.WaitFor("Your name: ", 3s));
  speaking.SendSome("A");
  ASSERT_TRUE(speaking.WaitFor("Your name: A", 3s));  // heard, and echoed
  served.server->Advance(14'999ms);
  EXPECT_FALSE(silent.WaitFor("No name was given.", 300ms));
  served.server->Advance(1ms);  // 15 s after they came
  EXPECT_TRUE(silent.WaitFor("No name was given. Goodbye.", 5s));
  EXPECT_TRUE(Eventually([&] { return silent.ClosedByServer(); }, 5s));
  EXPECT_FALSE(speaking.ClosedByServer());
  EXPECT_EQ(CountLogLines(served.Log(), {"let go: sent nothing"}), 1);
}

// A connect-and-close loop from one address: the log gets a few lines a
// second about it, and a line saying how many were left out.
TEST(TelnetServer, ACallerWhoConnectsAndClosesInALoopCannotFloodTheLog) {
  Served served;
  const int port = served.server->Port();
  constexpr int kConnections = 120;
  for (int i = 0; i < kConnections; ++i) {
    testing::RawCaller caller(port);
    ASSERT_TRUE(caller.Connected());
    // The server's first words, whatever they are: the server has taken the
    // connection. Closed sooner, a connection can be lost in the kernel (a
    // full backlog drops the handshake's last step) and never reach the log.
    ASSERT_TRUE(caller.WaitFor(" ", 5s));
  }
  const auto counted = [&] {
    const int about = CountLogLines(served.Log(), {"caller from 127.0.0.1:"});
    std::ifstream log(served.Log());
    long leftOut = 0;
    for (std::string line; std::getline(log, line);) {
      const auto at = line.find("lines about 127.0.0.1 left out");
      if (at == std::string::npos) continue;
      const auto number = line.rfind(' ', at - 2);
      leftOut += std::atol(line.c_str() + number + 1);
    }
    return std::pair<int, long>(about, leftOut);
  };
  // The notes come once the address's second is over on the server's clock.
  EXPECT_TRUE(Eventually(
      [&] {
        served.server->Advance(1100ms);
        const auto [about, leftOut] = counted();
        return about + leftOut == kConnections;
      },
      15s));
  const auto [about, leftOut] = counted();
  EXPECT_GT(about, 0);
  const double seconds = std::chrono::duration<double>(served.server->Elapsed()).count();
  EXPECT_LE(about, static_cast<int>(5 * (seconds + 1)));
  EXPECT_EQ(about + leftOut, kConnections);
}

TEST(TelnetServer, ListensOnLoopbackUnlessToldOtherwise) {
  TelnetServer server(ServeSettings{}, [](const ServedCaller&) { return 0; });
  const auto listening = server.Listen();
  ASSERT_TRUE(listening) << listening.Error();
  EXPECT_EQ(server.ListeningAddress(), "127.0.0.1:" + std::to_string(server.Port()));
  EXPECT_GT(server.Port(), 0);

  ServeSettings taken;
  taken.port = server.Port();
  TelnetServer second(taken, [](const ServedCaller&) { return 0; });
  const auto refused = second.Listen();
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.Error().find("cannot listen on 127.0.0.1:" + std::to_string(server.Port())),
            std::string::npos)
      << refused.Error();
  // Host names are refused, even one every machine knows, without a lookup.
  for (const char* name : {"no.such.host.invalid", "localhost"}) {
    ServeSettings named;
    named.address = name;
    TelnetServer third(named, [](const ServedCaller&) { return 0; });
    const auto listened = third.Listen();
    ASSERT_FALSE(listened) << name;
    EXPECT_EQ(listened.Error(), "cannot listen on " + std::string(name) +
                                    ":0: give a numeric address, such as 127.0.0.1 or ::1");
  }
}

}  // namespace
}  // namespace gyr
