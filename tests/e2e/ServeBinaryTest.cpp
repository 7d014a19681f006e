// The built program as a sysop starts it: `gyrandor --serve 127.0.0.1:0`
// tells the port it got, takes a caller through the name to the title, and
// stops cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

TEST(ServeBinary, ListensOnAFreePortServesACallerAndStopsOnSigterm) {
  testing::TempDir dir;
  dir.Write("GYR.INI", "EnterPEX = Ready?\r\n");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(GYR_BINARY, GYR_BINARY, "--serve", "127.0.0.1:0", "--path", dir.Path().c_str(),
            "--nodes", "2", "--fast", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);  // a silent server must not hang the test

  const std::string listening = ReadLine(out[0], 5s);
  const std::string prefix = "Listening on 127.0.0.1:";
  ASSERT_EQ(listening.rfind(prefix, 0), 0u) << listening;
  const int port = std::atoi(listening.c_str() + prefix.size());
  ASSERT_GT(port, 0) << listening;

  {
    testing::TelnetClient caller(port);
    ASSERT_TRUE(caller.WaitFor("Your name: "));
    caller.Send("Ann\r\n");
    EXPECT_TRUE(caller.WaitFor("Ready?")) << caller.Data();  // the pause after the title
  }  // the caller's line drops

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "the server did not stop on SIGTERM";
    }
    std::this_thread::sleep_for(20ms);
  }
  ::close(out[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.Read("TOLVAN.ON").find_first_not_of('\0'), std::string::npos);
  EXPECT_NE(dir.Read("GYR.LOG").find("Ann"), std::string::npos);
}

}  // namespace
}  // namespace gyr
