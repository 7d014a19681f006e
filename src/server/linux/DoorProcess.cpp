/*
 * Runs each door as a forked child of the server. Start forks: the child goes through RunChild
 * into the runner and exits with its status, while the parent closes its copy of the caller's
 * socket and returns the pid. Reap later collects the children that have ended; AskToStop and Kill
 * end one early. ServerSignals names the signals the server blocks and a child has to unblock
 * again.
 */
#include "server/DoorProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "server/linux/ServerSignals.h"

namespace gyr {
namespace {

[[noreturn]] void RunChild(const ServedCaller& caller, const std::vector<SocketId>& serverSockets,
                           const DoorRunner& runDoor) {
  // Nothing of the server stays with the door.
  for (const SocketId descriptor : serverSockets) {
    if (descriptor >= 0 && descriptor != caller.socket) ::close(static_cast<int>(descriptor));
  }
  // The mask survives fork, so without this the SIGTERM from AskToStop would stay pending in the
  // door.
  const sigset_t blocked = ServerSignals();
  ::sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
  const int socket = static_cast<int>(caller.socket);
  const int flags = ::fcntl(socket, F_GETFL);
  if (flags >= 0) ::fcntl(socket, F_SETFL, flags & ~O_NONBLOCK);
  int status = 1;
  try {
    status = runDoor(caller);
  } catch (...) {
    status = 1;
  }
  // _exit: the server's buffers and static objects are not the door's to
  // flush or destroy.
  ::_exit(status & 0xFF);
}

std::string ExitText(int status) {
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status) == 0 ? ""
                                    : " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
  }
  if (WIFSIGNALED(status)) return " (ended by signal " + std::to_string(WTERMSIG(status)) + ")";
  return "";
}

}  // namespace

sigset_t ServerSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&set, signal);
  return set;
}

// A forked child runs the door's function: the doors need nothing kept.
struct DoorProcesses::Impl {
  // A reference, so the runner must outlive this object.
  const DoorRunner& runDoor;
};

DoorProcesses::DoorProcesses(const ServeSettings&, const DoorRunner& runDoor)
    : impl_(std::make_unique<Impl>(Impl{runDoor})) {}

DoorProcesses::~DoorProcesses() = default;

Result<pid_t> DoorProcesses::Start(const ServedCaller& caller,
                                   const std::vector<SocketId>& serverSockets) {
  std::fflush(nullptr);  // nothing buffered may be written twice
  const pid_t pid = ::fork();
  if (pid == 0) RunChild(caller, serverSockets, impl_->runDoor);
  // No child exists here, and the caller's socket is still open in the server.
  if (pid < 0) return Fail(std::strerror(errno), errno);
  ::close(static_cast<int>(caller.socket));  // the door's alone now
  return pid;
}

// Loops until no ended child is left, because several SIGCHLD can merge into one.
std::vector<EndedDoor> DoorProcesses::Reap() {
  std::vector<EndedDoor> ended;
  int status = 0;
  pid_t pid = 0;
  while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) ended.push_back({pid, ExitText(status)});
  return ended;
}

void DoorProcesses::AskToStop(pid_t process) { ::kill(process, SIGTERM); }

// Waits for the killed child here, so it leaves no zombie and a later Reap does not report it.
void DoorProcesses::Kill(pid_t process) {
  ::kill(process, SIGKILL);
  int status = 0;
  while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace gyr
