#include "server/DoorProcess.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gyr {
namespace {

[[noreturn]] void RunChild(const ServedCaller& caller, const std::vector<int>& serverDescriptors,
                           const DoorRunner& runDoor) {
  // Nothing of the server stays with the door.
  for (const int descriptor : serverDescriptors) {
    if (descriptor >= 0 && descriptor != caller.socket) ::close(descriptor);
  }
  const sigset_t blocked = ServerSignals();
  ::sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
  const int flags = ::fcntl(caller.socket, F_GETFL);
  if (flags >= 0) ::fcntl(caller.socket, F_SETFL, flags & ~O_NONBLOCK);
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

}  // namespace

sigset_t ServerSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&set, signal);
  return set;
}

Result<pid_t> StartDoorProcess(const ServedCaller& caller,
                               const std::vector<int>& serverDescriptors,
                               const DoorRunner& runDoor) {
  std::fflush(nullptr);  // nothing buffered may be written twice
  const pid_t pid = ::fork();
  if (pid == 0) RunChild(caller, serverDescriptors, runDoor);
  if (pid < 0) return Fail(std::strerror(errno), errno);
  return pid;
}

}  // namespace gyr
