/*
 * Makes connected descriptor pairs for the connection tests and moves bytes over the peer end. A
 * test hands door to a connection, then plays the caller with WriteAll and ReadFor.
 */
#include "ConnectionPeersTest.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace gyr::testing {

DescriptorPair::~DescriptorPair() { ClosePeer(); }

// Resetting peer to -1 makes a second call, or the destructor after an early close, harmless;
// otherwise it could close a reused number.
void DescriptorPair::ClosePeer() {
  if (peer >= 0) ::close(peer);
  peer = -1;
}

DescriptorPair StreamSocketPair() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) throw std::runtime_error("socketpair");
  DescriptorPair pair;
  pair.door = fds[0];
  pair.peer = fds[1];
  return pair;
}

DescriptorPair PipeToPeer() {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  DescriptorPair pair;
  pair.door = fds[1];
  pair.peer = fds[0];
  return pair;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a vanished reader into a false result instead of SIGPIPE. As send needs a
    // socket, a pipe gives false too.
    const ssize_t count = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

std::string ReadFor(int fd, std::size_t count, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // One deadline covers all the reads, so trickling data does not extend the wait.
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string out;
  char buffer[4096];
  while (out.size() < count) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return out;
}

}  // namespace gyr::testing
