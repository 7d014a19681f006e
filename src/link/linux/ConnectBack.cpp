#include "link/ConnectBack.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "link/FdConnection.h"
#include "link/NumericAddress.h"

namespace gyr {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for a non-blocking connect to finish; 0 when it did, else the errno.
int FinishConnect(int socket, int timeoutMs) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return ETIMEDOUT;
    pollfd entry{socket, POLLOUT, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return errno;
    if (ready == 0) return ETIMEDOUT;
    int result = 0;
    socklen_t length = sizeof result;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &result, &length) != 0) return errno;
    return result;
  }
}

}  // namespace

Result<int> ConnectBack(const std::string& address, int port, int timeoutMs) {
  std::string host = address.empty() ? "127.0.0.1" : address;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const std::string where = host + ":" + std::to_string(port);
  // Numbers only: a name lookup could wait on the network for as long as it
  // likes, and a static program has no name service to ask.
  NumericAddress target;
  if (!ParseNumericAddress(host, port, target)) {
    return Fail("cannot connect to " + where +
                ": give a numeric address, such as 127.0.0.1 or ::1");
  }
  const int socket = ::socket(target.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int reason = socket < 0 ? errno : 0;
  if (socket >= 0 && ::connect(socket, target.get(), target.length) != 0) {
    reason = errno == EINPROGRESS ? FinishConnect(socket, timeoutMs) : errno;
  }
  if (reason != 0) {
    if (socket >= 0) ::close(socket);
    return Fail("cannot connect to " + where + ": " + std::strerror(reason), reason);
  }
  // The door waits with poll() and writes whole screens: a blocking socket,
  // and keys echoed at once rather than batched.
  ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) & ~O_NONBLOCK);
  const int on = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return socket;
}

Result<std::unique_ptr<Connection>> ConnectBackLine(const std::string& address, int port,
                                                    int timeoutMs) {
  const auto socket = ConnectBack(address, port, timeoutMs);
  if (!socket) return socket.Why();
  return std::unique_ptr<Connection>(std::make_unique<FdConnection>(*socket));
}

}  // namespace gyr
