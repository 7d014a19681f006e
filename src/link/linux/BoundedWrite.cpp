#include "link/BoundedWrite.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "link/detail/TimeLeft.h"
#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

using link_detail::Clock;
using link_detail::MsLeft;
using link_detail::Shorter;

// A terminal or a pipe that poll() calls writable has room for at least
// this much: a write of it does not block.
constexpr std::size_t kPieceBytes = 512;

// write() to a pipe or terminal whose reader has gone raises SIGPIPE, which
// would end the door before it could clean up. The signal is blocked for
// this thread around the write and a pending one is taken off again, so the
// process-wide disposition stays as the host left it.
ssize_t WriteWithoutSigpipe(int fd, const std::uint8_t* data, std::size_t size) {
  sigset_t pipeOnly;
  sigset_t previous;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  const bool alreadyPending = sigismember(&pendingBefore, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);

  const ssize_t result = ::write(fd, data, size);
  const int writeError = errno;

  if (result < 0 && writeError == EPIPE && !alreadyPending) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = writeError;
  return result;
}

}  // namespace

bool IsSocketDescriptor(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

WriteEnd WriteBounded(int fd, bool socket, const std::uint8_t* data, std::size_t size,
                      const WriteLimits& limits) {
  const Clock::time_point start = Clock::now();
  Clock::time_point progress = start;
  while (size > 0) {
    const int wait = Shorter(MsLeft(limits.stallMs, progress), MsLeft(limits.totalMs, start));
    if (wait == 0) return WriteEnd::Stalled;
    pollfd entry{fd, POLLOUT, 0};
    const int ready = ::poll(&entry, 1, wait);
    if (ready < 0) {
      if (errno != EINTR) return WriteEnd::Gone;
      if (HangUpSignalled()) return WriteEnd::Signalled;
      continue;
    }
    if (ready == 0) continue;  // the next pass sees the time is up
    if ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return WriteEnd::Gone;
    const ssize_t count = socket ? ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT)
                                 : WriteWithoutSigpipe(fd, data, std::min(size, kPieceBytes));
    if (count > 0) {
      data += count;
      size -= static_cast<std::size_t>(count);
      progress = Clock::now();
      if (size > 0 && HangUpSignalled()) return WriteEnd::Signalled;
      continue;
    }
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (count < 0 && errno == EINTR) {
      if (HangUpSignalled()) return WriteEnd::Signalled;
      continue;
    }
    return WriteEnd::Gone;
  }
  return WriteEnd::Done;
}

}  // namespace gyr
