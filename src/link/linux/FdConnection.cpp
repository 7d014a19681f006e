#include "link/FdConnection.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "link/BoundedWrite.h"
#include "link/detail/TimeLeft.h"
#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

using link_detail::Clock;
using link_detail::MsLeft;

// poll() for one event, retried after other signals until the time is up.
// Returns the revents, 0 on timeout or when a hang-up signal has come (the
// host sees it next), or -1 when poll itself fails.
int PollFor(int fd, short events, int timeoutMs) {
  const Clock::time_point start = Clock::now();
  int wait = timeoutMs;
  for (;;) {
    pollfd entry{fd, events, 0};
    const int result = ::poll(&entry, 1, wait);
    if (result > 0) return entry.revents;
    if (result == 0) return 0;
    if (errno != EINTR) return -1;
    if (HangUpSignalled()) return 0;
    wait = MsLeft(timeoutMs, start);
  }
}

}  // namespace

FdConnection::FdConnection(int fd) : fd_(fd), socket_(IsSocketDescriptor(fd)) {}

FdConnection::~FdConnection() {
  if (fd_ >= 0) ::close(fd_);
}

int FdConnection::Read(std::uint8_t* buffer, int size, int timeoutMs) {
  if (gone_ || fd_ < 0) return -1;
  if (size <= 0) return 0;
  const Clock::time_point start = Clock::now();
  for (;;) {
    const int events = PollFor(fd_, POLLIN, MsLeft(timeoutMs, start));
    if (events == 0) return 0;
    if (events < 0 || (events & POLLNVAL) != 0) {
      gone_ = true;
      return -1;
    }
    // POLLHUP or POLLERR: read() tells whether data is still waiting.
    const ssize_t count = ::read(fd_, buffer, static_cast<std::size_t>(size));
    if (count > 0) return static_cast<int>(count);
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (MsLeft(timeoutMs, start) == 0) return 0;
      continue;
    }
    gone_ = true;  // end of input or a read error: the caller is gone
    return -1;
  }
}

}  // namespace gyr
