/*
 * Runs test code in forked processes. RunInChild returns the text a function produced, sent back
 * through a pipe, along with the exit status, under a time limit and if wanted as another user.
 * RunningChild keeps a child alive beside the test until its destructor kills it, and WaitReady
 * waits for the child's sign that it is set up.
 */
#include "support/ChildProcess.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace gyr::testing {
namespace {

// The order matters: once setuid has given up root, the process may no longer change its groups.
bool BecomeUser(const ChildUser& user) {
  ::umask(user.umask);
  if (::setgroups(user.groups.size(), user.groups.data()) != 0) return false;
  if (::setgid(user.gid) != 0) return false;
  return ::setuid(user.uid) == 0;
}

void WriteAllTo(int fd, const std::string& text) {
  std::size_t done = 0;
  // A pipe may take less than asked, so the rest is sent in further turns; an error ends the
  // attempt.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

ChildResult RunInChild(const std::function<std::string()>& body,
                       const std::optional<ChildUser>& user, int timeoutMs) {
  int pipeFds[2];
  ChildResult result;
  if (::pipe(pipeFds) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    if (user && !BecomeUser(*user)) {
      WriteAllTo(pipeFds[1], "could not become the user");
      ::_exit(3);
    }
    std::string text;
    // An exception must not unwind into the forked copy of the test program.
    try {
      text = body();
    } catch (...) {
      text = "exception";
    }
    WriteAllTo(pipeFds[1], text);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  // Reading comes before waitpid, since a child with more text than the pipe holds would block
  // until someone reads.
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd entry{pipeFds[0], POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  ::waitpid(pid, &result.status, 0);
  // False for a child ended by a signal, as after the timeout's SIGKILL.
  result.exited = WIFEXITED(result.status);
  return result;
}

RunningChild::RunningChild(const std::function<void(int readyFd)>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(pipeFds[0]);
    body(pipeFds[1]);
    for (;;) ::pause();
  }
  ::close(pipeFds[1]);
  ready_ = pipeFds[0];
}

RunningChild::~RunningChild() {
  if (ready_ >= 0) ::close(ready_);
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool RunningChild::WaitReady(int timeoutMs) {
  pollfd entry{ready_, POLLIN, 0};
  char byte = 0;
  // A child that ends without writing makes poll return too, but read then gives 0, so it does not
  // count as ready.
  return ::poll(&entry, 1, timeoutMs) > 0 && ::read(ready_, &byte, 1) == 1;
}

}  // namespace gyr::testing
