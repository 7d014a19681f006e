// Runs a piece of a test in a forked child, as another Unix user when asked
// (the tests run as root, and root is refused nothing), and brings back the
// text the child produced.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gyr::testing {

struct ChildUser {
  uid_t uid = 0;
  gid_t gid = 0;              // the primary group
  std::vector<gid_t> groups;  // supplementary groups
  mode_t umask = 022;
};

struct ChildResult {
  std::string text;     // what body returned
  int status = -1;      // as waitpid gives it
  bool exited = false;  // ended by itself, without a signal
};

// Forks, becomes user (when given), runs body and ends; waits at most
// timeoutMs for the child (killing it then) and returns its result.
ChildResult RunInChild(const std::function<std::string()>& body,
                       const std::optional<ChildUser>& user = std::nullopt, int timeoutMs = 20'000);

// A child that is started and left running (waiting for a signal, holding a
// lock); it is killed and reaped when the object goes.
class RunningChild {
 public:
  // ready: the child writes one byte once body's setup is done.
  explicit RunningChild(const std::function<void(int readyFd)>& body);
  ~RunningChild();
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;
  bool WaitReady(int timeoutMs = 5000);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int ready_ = -1;
};

}  // namespace gyr::testing
