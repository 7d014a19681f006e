#include "server/StopSignals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstring>

#include "server/linux/ServerSignals.h"

namespace gyr {

StopSignals::StopSignals() {
  static_assert(sizeof(sigset_t) <= sizeof saved_, "room for the signal mask");
  // A parent that ignored SIGCHLD would have the kernel reap our doors
  // unseen, and their nodes would never come free.
  struct sigaction child {};
  child.sa_handler = SIG_DFL;
  sigemptyset(&child.sa_mask);
  ::sigaction(SIGCHLD, &child, nullptr);
  // A write to a caller who has gone must fail, not end the server.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);

  const sigset_t handled = ServerSignals();
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &handled, &previous);
  std::memcpy(saved_, &previous, sizeof previous);
  const int descriptor = ::signalfd(-1, &handled, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor < 0) {
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    return;
  }
  descriptor_ = descriptor;
  ok_ = true;
}

StopSignals::~StopSignals() {
  if (!ok_) return;
  ::close(static_cast<int>(descriptor_));
  sigset_t previous;
  std::memcpy(&previous, saved_, sizeof previous);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool StopSignals::Take() {
  if (!ok_) return stopping_;
  signalfd_siginfo info{};
  while (::read(static_cast<int>(descriptor_), &info, sizeof info) ==
         static_cast<ssize_t>(sizeof info)) {
    if (info.ssi_signo != SIGCHLD) stopping_ = true;
  }
  return stopping_;
}

}  // namespace gyr
