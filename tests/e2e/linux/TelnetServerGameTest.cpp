// The real game behind --serve: several callers at once, one of them the
// inetutils telnet program in a pseudo-terminal, each playing a short game
// on a node of its own while the others idle; every result reaches the
// high-score file, and a caller who vanishes mid-game frees the node.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "TelnetServerTestSupport.h"
#include "door/DoorMain.h"
#include "server/TelnetServer.h"
#include "server/linux/ServedDoor.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

using testing::CountLogLines;
using testing::Eventually;
using testing::Ms;
using testing::ServerProcess;
using testing::TelnetClient;
using testing::TempDir;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kRight = "\x1b[C";

// The telnet program of inetutils, run in a pseudo-terminal as a caller
// would run it in a terminal window.
class TelnetProgram {
 public:
  explicit TelnetProgram(int port) {
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      ::setenv("TERM", "xterm", 1);
      const std::string portText = std::to_string(port);
      ::execlp("telnet", "telnet", "127.0.0.1", portText.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~TelnetProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  void Send(std::string_view keys) {
    if (::write(master_, keys.data(), keys.size()) < 0) ended_ = true;
  }
  std::size_t Mark() const { return data_.size(); }
  const std::string& Data() const { return data_; }
  bool WaitFor(std::string_view text, Ms timeout = 5s, std::size_t mark = 0) {
    const auto end = Clock::now() + timeout;
    for (;;) {
      if (data_.find(text, mark) != std::string::npos) return true;
      if (ended_ || Clock::now() >= end) return false;
      pollfd entry{master_, POLLIN, 0};
      if (::poll(&entry, 1, 20) <= 0) continue;
      char buffer[4096];
      const ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count <= 0) {
        ended_ = true;
      } else {
        data_.append(buffer, static_cast<std::size_t>(count));
      }
    }
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string data_;
  bool ended_ = false;
};

// The sample title, one known puzzle, a pause prompt to wait for.
void LayOut(const TempDir& dir) {
  const std::filesystem::path data = std::filesystem::path(GYR_SOURCE_DIR) / "data";
  std::filesystem::copy_file(data / "GYRTITLE.ANS", dir.File("GYRTITLE.ANS"));
  dir.Write("GYR.WRD", "TEST\r\nGOOD +MORNING\r\n");
  dir.Write("GYR.INI",
            "CostVowel = 100\r\nEnterPEX = Hit ENTER to play\r\nBeepFound = No\r\n"
            "ShowLetterList = Yes\r\nCommentSpin = Round it goes\r\n"
            "CommentVowel = Buy one\r\nCommentSolve = Say it\r\n");
}

// Sends keys and waits for what they bring, from the mark taken before.
template <typename Caller>
::testing::AssertionResult Step(Caller& caller, std::string_view keys, std::string_view expected,
                                Ms timeout = 5s) {
  const std::size_t mark = caller.Mark();
  caller.Send(keys);
  if (caller.WaitFor(expected, timeout, mark)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no \"" << expected << "\" after \"" << keys << "\"";
}

template <typename Caller>
::testing::AssertionResult ReachMainMenu(Caller& caller, const std::string& name) {
  if (!caller.WaitFor("Your name: ")) return ::testing::AssertionFailure() << "no name prompt";
  if (auto r = Step(caller, name + "\r", "Hit ENTER to play"); !r) return r;
  return Step(caller, "\r", "Play Gyrandor");
}

// One game: a spin and a consonant, the solution, no second game, goodbye.
// Prompts show their first letter in another colour, so they are looked for
// from the second letter on.
template <typename Caller>
::testing::AssertionResult PlayShortGame(Caller& caller) {
  if (auto r = Step(caller, "\r", "Spin wheel"); !r) return r;
  if (auto r = Step(caller, "\r", "hich consonant do you want"); !r) return r;
  std::this_thread::sleep_for(200ms);  // the prompt drops keys typed before it
  if (auto r = Step(caller, "n", "Round it goes"); !r) return r;
  if (auto r = Step(caller, std::string(kRight) + kRight, "Say it"); !r) return r;
  if (auto r = Step(caller, "\r", "nter your solution"); !r) return r;
  if (auto r = Step(caller, "GOOD MORNING\r", "lay another game"); !r) return r;
  if (auto r = Step(caller, "N", "Play Gyrandor"); !r) return r;
  return Step(caller, std::string(kRight) + kRight, "Leave Gyrandor");
}

struct RealServer {
  TempDir dir;
  std::unique_ptr<ServerProcess> server;

  explicit RealServer(int nodes) {
    LayOut(dir);
    ServeSettings settings;
    settings.nodes = nodes;
    settings.systemPath = dir.Path();
    ServedDoorOptions door;
    door.systemPath = dir.Path();
    door.visit.fast = true;
    door.visit.seed = 7;  // the first spin pays
    server = std::make_unique<ServerProcess>(settings, [door](const ServedCaller& caller) {
      return RunServedDoor(caller, door, DoorMain);
    });
  }
  std::string Log() const { return dir.File("GYR.LOG"); }
};

TEST(TelnetServerGame, SeveralCallersPlayOnTheirOwnNodesAndAllResultsAreKept) {
  RealServer served(4);
  const int port = served.server->Port();
  TelnetClient ann(port, "ANSI");
  ASSERT_TRUE(ReachMainMenu(ann, "Ann")) << ann.Data();
  TelnetClient bob(port, "xterm");
  ASSERT_TRUE(ReachMainMenu(bob, "Bob")) << bob.Data();
  TelnetProgram pat(port);
  ASSERT_TRUE(ReachMainMenu(pat, "Pat")) << pat.Data();
  EXPECT_EQ(CountLogLines(served.Log(), {"node 3: ", "\"Pat\" from 127.0.0.1:", "on node 3"}), 1);

  // One after another, while the others wait at their menus.
  ASSERT_TRUE(PlayShortGame(bob)) << bob.Data();
  ASSERT_TRUE(PlayShortGame(pat)) << pat.Data();
  ASSERT_TRUE(PlayShortGame(ann)) << ann.Data();
  // The telnet program shows UTF-8 for xterm, the BBS terminal gets CP437.
  EXPECT_NE(pat.Data().find("« \x1b["), std::string::npos);
  EXPECT_NE(ann.Data().find("\xAE \x1b["), std::string::npos);
  EXPECT_EQ(ann.Data().find("«"), std::string::npos);

  for (TelnetClient* caller : {&ann, &bob}) {
    caller->Send("\r");
    EXPECT_TRUE(caller->WaitForClose());
  }
  pat.Send("\r");
  EXPECT_TRUE(pat.WaitFor("Connection closed"));
  ASSERT_TRUE(Eventually([&] { return CountLogLines(served.Log(), {"left node"}) == 3; }, 3s));

  const std::string scores = served.dir.Read("GYR.STF");
  for (const char* name : {"Ann", "Bob", "Pat"}) {
    EXPECT_NE(scores.find(std::string(name) + '\0'), std::string::npos) << name;
  }
  EXPECT_EQ(served.dir.Read("TOLVAN.ON"), std::string(31 * 4, '\0'));
}

TEST(TelnetServerGame, ACallerWhoVanishesMidGameFreesTheNodeWithinASecond) {
  RealServer served(2);
  const int port = served.server->Port();
  TelnetClient idle(port);
  ASSERT_TRUE(ReachMainMenu(idle, "Ida")) << idle.Data();
  auto gone = std::make_unique<TelnetClient>(port);
  ASSERT_TRUE(ReachMainMenu(*gone, "Gus")) << gone->Data();
  ASSERT_TRUE(Step(*gone, "\r", "Spin wheel"));
  gone->Vanish();
  const auto vanished = Clock::now();
  ASSERT_TRUE(Eventually(
      [&] {
        return CountLogLines(served.Log(), {"node 2: ", "left node 2"}) == 1;
      },
      1s));
  EXPECT_LT(Clock::now() - vanished, 1s);
  EXPECT_EQ(served.dir.Read("TOLVAN.ON").substr(31, 31), std::string(31, '\0'));

  TelnetClient next(port);
  ASSERT_TRUE(ReachMainMenu(next, "Nia")) << next.Data();
  EXPECT_EQ(CountLogLines(served.Log(), {"node 2: ", "\"Nia\" from", "on node 2"}), 1);
  // The idle caller noticed nothing.
  ASSERT_TRUE(PlayShortGame(idle)) << idle.Data();
}

}  // namespace
}  // namespace gyr
