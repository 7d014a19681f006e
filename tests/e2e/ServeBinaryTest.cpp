// The built program as a sysop starts it: `gyrandor --serve 127.0.0.1:0`
// tells the port it got, takes a caller through the name to the title, and
// stops cleanly on SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TelnetServerTestSupport.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

using namespace std::chrono_literals;

// Reads the child's standard output until a whole line has come, or time runs out.
std::string ReadLine(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1) {
      if (c == '\n') return line;
      line += c;
    } else if (n == 0) {
      break;
    } else {
      std::this_thread::sleep_for(10ms);
    }
  }
  return line;
}

// gyrandor --serve on a loopback port the kernel chose, in a process of its
// own. A test that fails part-way must not leave it running: it holds the
// test runner's standard error open, and the runner would wait for it.
class ServerProcess {
 public:
  // arguments follow "--serve 127.0.0.1:0 --path path"; softDescriptors,
  // when given, is the soft limit of open files the server starts under.
  ServerProcess(const std::string& path, const std::vector<std::string>& arguments,
                rlim_t softDescriptors = 0) {
    int out[2];
    if (::pipe(out) != 0) return;
    std::vector<std::string> words = {GYR_BINARY, "--serve", "127.0.0.1:0", "--path", path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (softDescriptors > 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = softDescriptors;
        ::setrlimit(RLIMIT_NOFILE, &limit);
      }
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execv(GYR_BINARY, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
    ::fcntl(out_, F_SETFL, O_NONBLOCK);  // a silent server must not hang the test
    if (pid_ > 0) listening_ = ReadLine(out_, 5s);
    const std::string prefix = "Listening on 127.0.0.1:";
    if (listening_.rfind(prefix, 0) == 0) port_ = std::atoi(listening_.c_str() + prefix.size());
  }
  ~ServerProcess() {
    if (pid_ > 0 && ::kill(pid_, SIGKILL) == 0) ::waitpid(pid_, nullptr, 0);
    if (out_ >= 0) ::close(out_);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  pid_t Pid() const { return pid_; }
  int Port() const { return port_; }
  const std::string& Listening() const { return listening_; }

  // SIGTERM, then its wait status within timeout; none when it had to be
  // killed.
  std::optional<int> Stop(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return std::nullopt;
      }
      std::this_thread::sleep_for(20ms);
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string listening_;
  int port_ = 0;
};

TEST(ServeBinary, ListensOnAFreePortServesACallerAndStopsOnSigterm) {
  testing::TempDir dir;
  dir.Write("GYR.INI", "EnterPEX = Ready?\r\n");
  ServerProcess server(dir.Path(), {"--nodes", "2", "--fast"});
  const int port = server.Port();
  ASSERT_GT(port, 0) << server.Listening();

  {
    testing::TelnetClient caller(port);
    ASSERT_TRUE(caller.WaitFor("Your name: "));
    caller.Send("Ann\r\n");
    EXPECT_TRUE(caller.WaitFor("Ready?")) << caller.Data();  // the pause after the title
  }                                                          // the caller's line drops

  const std::optional<int> status = server.Stop(10s);
  ASSERT_TRUE(status) << "the server did not stop on SIGTERM";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(dir.Read("TOLVAN.ON").find_first_not_of('\0'), std::string::npos);
  EXPECT_NE(dir.Read("GYR.LOG").find("Ann"), std::string::npos);
}

// The server's peak resident memory, from /proc; 0 when unknown.
long PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

#ifdef GYR_EMULATED
constexpr bool kEmulated = true;  // the peak would be the emulator's
#else
constexpr bool kEmulated = false;
#endif

// Two hostile callers at once: one floods the name prompt without reading,
// one gives a name, never reads again and floods keys that make the door
// redraw. The server stays small, the flooder is let go, the never-reader's
// door is ended by its write deadline (here the idle limit), and the node is
// free for a real caller.
TEST(ServeBinary, AFloodAndANeverReaderLeaveTheServerSmallAndTheNodeFree) {
  testing::TempDir dir;
  dir.Write("GYR.INI", "EnterPEX = Ready?\r\n");
  ServerProcess server(dir.Path(), {"--nodes", "1", "--idle", "3", "--fast"});
  const int port = server.Port();
  ASSERT_GT(port, 0) << server.Listening();

  {
    testing::RawCaller neverReads(port, 4096);
    testing::RawCaller flood(port, 4096);
    ASSERT_TRUE(neverReads.Connected());
    ASSERT_TRUE(flood.Connected());
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(neverReads.SendSome("Eve\r\n"), 5u);
    // Keypad 6 and 4 move the menu's highlight, and each move is redrawn.
    std::string keys;
    while (keys.size() < 60'000) keys += "64";
    const std::string letters(64 * 1024, 'A');
    // Keys typed while the door starts: the server keeps only the first few.
    // A few times what the server keeps: any more would only wait in the
    // kernel's buffers for the door to throw it away at the title's pause,
    // which takes long on a busy machine.
    std::size_t sent = 0;
    std::size_t typedByNeverReads = 0;
    const auto typedAhead = std::chrono::steady_clock::now() + 2500ms;
    while (std::chrono::steady_clock::now() < typedAhead) {
      if (typedByNeverReads < 64 * 1024) typedByNeverReads += neverReads.SendSome(keys);
      sent += flood.SendSome(letters);
      std::this_thread::sleep_for(1ms);
    }
    // Past the title's pause, "View the high scores" chosen, then nothing is
    // read any more: each Enter shows the list or leaves it again, and each
    // time much of the screen is drawn anew. The Enters come one at a time,
    // as a caller types, so that the door sends between them; they go on
    // until the door, blocked in a send, is ended.
    // The keys typed ahead may still fill the socket's buffers for a while.
    const auto sendOne = [&](const char* key) {
      return testing::Eventually([&] { return neverReads.SendSome(key) == 1; }, 10s);
    };
    ASSERT_TRUE(neverReads.WaitFor("Ready?", 10s));
    ASSERT_TRUE(sendOne("\r"));
    ASSERT_TRUE(neverReads.WaitFor("Play", 10s));
    ASSERT_TRUE(sendOne("6"));
    ASSERT_TRUE(neverReads.WaitFor("View", 10s));
    const auto start = std::chrono::steady_clock::now();
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() - start < 20s) {
      sent += neverReads.SendSome("\r");
      for (int i = 0; i < 10; ++i) {
        sent += flood.SendSome(letters);
        std::this_thread::sleep_for(2ms);
      }
      ended = dir.Read("GYR.LOG").find("caller stopped reading") != std::string::npos;
    }
    EXPECT_TRUE(ended) << dir.Read("GYR.LOG");
    // The attack really came: many times what the server holds for a caller.
    EXPECT_GT(sent + typedByNeverReads, 256u * 1024);
    EXPECT_TRUE(flood.ClosedByServer());
    if (!kSanitized && !kEmulated) {
      const long peak = PeakKiB(server.Pid());
      EXPECT_GT(peak, 0);
      EXPECT_LT(peak, 8 * 1024) << "peak resident memory " << peak << " KiB";
    }
  }
  EXPECT_TRUE(testing::Eventually(
      [&] { return dir.Read("GYR.LOG").find("left node 1") != std::string::npos; }, 5s));
  {
    testing::TelnetClient caller(port);
    ASSERT_TRUE(caller.WaitFor("Your name: "));
    caller.Send("Ann\r\n");
    EXPECT_TRUE(caller.WaitFor("Ready?")) << caller.Data();
  }
  server.Stop(10s);
  EXPECT_EQ(dir.Read("TOLVAN.ON").find_first_not_of('\0'), std::string::npos);
}

// The soft limit of "Max open files" of a running process.
long SoftDescriptorLimit(pid_t pid) {
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  std::string line;
  while (std::getline(limits, line)) {
    if (line.rfind("Max open files", 0) == 0) return std::atol(line.c_str() + 26);
  }
  return -1;
}

// A server for many nodes started under a low soft limit of descriptors (a
// login shell's 1024, or less) raises it for itself, within the hard limit.
TEST(ServeBinary, RaisesItsDescriptorLimitForItsNodes) {
  rlimit ours{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &ours), 0);
  constexpr rlim_t kNodes = 700;
  if (ours.rlim_max != RLIM_INFINITY && ours.rlim_max < 128) GTEST_SKIP() << "hard limit too low";
  testing::TempDir dir;
  ServerProcess server(dir.Path(), {"--nodes", std::to_string(kNodes)}, 64);
  EXPECT_EQ(server.Listening().rfind("Listening on 127.0.0.1:", 0), 0u) << server.Listening();
  const long soft = SoftDescriptorLimit(server.Pid());
  const bool hardAllows = ours.rlim_max == RLIM_INFINITY || ours.rlim_max > kNodes;
  if (hardAllows) {
    EXPECT_GT(soft, static_cast<long>(kNodes));
  } else {
    EXPECT_EQ(soft, static_cast<long>(ours.rlim_max));
  }
  server.Stop(10s);
}

}  // namespace
}  // namespace gyr
