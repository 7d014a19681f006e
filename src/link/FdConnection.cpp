#include "link/FdConnection.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "link/HangUpSignal.h"

namespace gyr {
namespace {

using Clock = std::chrono::steady_clock;

bool IsSocket(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

// What is left of a timeout that started at start; -1 stays "no limit".
int Remaining(int timeoutMs, Clock::time_point start) {
  if (timeoutMs < 0) return -1;
  const auto spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  return spent >= timeoutMs ? 0 : timeoutMs - static_cast<int>(spent);
}

// poll() for one event, retried after signals until the time is up. Returns
// the revents, 0 on timeout, or -1 when poll itself fails.
int PollFor(int fd, short events, int timeoutMs) {
  const Clock::time_point start = Clock::now();
  int wait = timeoutMs;
  for (;;) {
    pollfd entry{fd, events, 0};
    const int result = ::poll(&entry, 1, wait);
    if (result > 0) return entry.revents;
    if (result == 0) return 0;
    if (errno != EINTR) return -1;
    wait = Remaining(timeoutMs, start);
  }
}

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

FdConnection::FdConnection(int fd) : fd_(fd), socket_(IsSocket(fd)) {}

FdConnection::~FdConnection() {
  if (fd_ >= 0) ::close(fd_);
}

int FdConnection::Read(std::uint8_t* buffer, int size, int timeoutMs) {
  if (gone_ || fd_ < 0) return -1;
  if (size <= 0) return 0;
  const Clock::time_point start = Clock::now();
  for (;;) {
    const int events = PollFor(fd_, POLLIN, Remaining(timeoutMs, start));
    if (events == 0) return 0;
    if (events < 0 || (events & POLLNVAL) != 0) {
      gone_ = true;
      return -1;
    }
    // POLLHUP or POLLERR: read() tells whether data is still waiting.
    const ssize_t count = ::read(fd_, buffer, static_cast<std::size_t>(size));
    if (count > 0) return static_cast<int>(count);
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (Remaining(timeoutMs, start) == 0) return 0;
      continue;
    }
    gone_ = true;  // end of input or a read error: the caller is gone
    return -1;
  }
}

bool FdConnection::WriteSome(const std::uint8_t* data, std::size_t size, std::size_t& written) {
  const ssize_t count = socket_ ? ::send(fd_, data, size, MSG_NOSIGNAL)
                                : WriteWithoutSigpipe(fd_, data, size);
  // A caller whose link has stalled leaves the write waiting; a hang-up
  // signal ends that wait, as it ends a wait for keys. A blocking write it
  // interrupts returns what it had sent so far, or EINTR.
  if (count > 0) {
    written = static_cast<std::size_t>(count);
    return static_cast<std::size_t>(count) == size || !HangUpSignalled();
  }
  written = 0;
  if (count < 0 && errno == EINTR) return !HangUpSignalled();
  if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    pollfd entry{fd_, POLLOUT, 0};
    if (::poll(&entry, 1, -1) < 0) return errno == EINTR && !HangUpSignalled();
    return (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
  }
  return false;
}

bool FdConnection::Write(const std::uint8_t* data, std::size_t size) {
  if (gone_ || fd_ < 0) return false;
  while (size > 0) {
    std::size_t written = 0;
    if (!WriteSome(data, size, written)) {
      gone_ = true;
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace gyr
