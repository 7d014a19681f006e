/*
 * Wraps the Linux socket calls for the server. OpenListener turns a numeric address into a
 * listening socket, AcceptCaller takes one connection from it, and ReceiveSome and SendSome move
 * bytes without waiting. Listener and accepted sockets alike are non-blocking and close-on-exec.
 * Failures come back as values: a Result, an AcceptFailure or a SocketIo state.
 */
#include "server/ListeningSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/NumericAddress.h"

namespace gyr {
namespace {

constexpr int kBacklog = 16;
constexpr int kSendBufferBytes = 64 * 1024;  // per caller, in the kernel

std::string Describe(const sockaddr* address) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(in->sin_port));
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    std::string text = "[";  // appended: see CursorPosition in AnsiEncoder.cpp
    text += host;
    text += "]:";
    text += std::to_string(ntohs(in6->sin6_port));
    return text;
  }
  return "?";
}

}  // namespace

// Nothing to start: the sockets of a Linux process are always there.
Result<void> StartSockets() { return {}; }
void StopSockets() {}

Result<Listener> OpenListener(const std::string& address, int port) {
  std::string host = address.empty() ? "127.0.0.1" : address;
  // "[::1]" becomes "::1" here, since the parser is given the bare address.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const std::string where = host + ":" + std::to_string(port);
  if (port < 0 || port > 65535) return Fail("cannot listen on " + where + ": no such port");
  // Numbers only, as for --connect: a static program has no name service.
  NumericAddress bindTo;
  if (!ParseNumericAddress(host, port, bindTo)) {
    return Fail("cannot listen on " + where + ": give a numeric address, such as 127.0.0.1 or ::1");
  }
  const int socket = ::socket(bindTo.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  // Each step runs only if the one before succeeded, so errno is that of the first failure.
  // SO_REUSEADDR lets a restarted server bind while old connections on the port are still in
  // TIME_WAIT.
  const bool ok =
      socket >= 0 && ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
      ::bind(socket, bindTo.get(), bindTo.length) == 0 && ::listen(socket, kBacklog) == 0;
  // Saved before close, which may change errno.
  const int reason = errno;
  if (!ok) {
    if (socket >= 0) ::close(socket);
    return Fail("cannot listen on " + where + ": " + std::strerror(reason), reason);
  }
  // Asked back from the kernel, because port 0 is replaced by one it picks.
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
  Listener listener;
  listener.socket = socket;
  listener.address = Describe(reinterpret_cast<const sockaddr*>(&bound));
  const auto* in = reinterpret_cast<const sockaddr_in*>(&bound);  // port at the same place in both
  listener.port = ntohs(in->sin_port);
  return listener;
}

void RaiseDescriptorLimit(int nodes, int waiting) {
  // 4 nodes and 16 waiting callers want 4 + 16 + 64 = 84 descriptors. The soft limit is only
  // raised, never lowered, and goes no higher than the hard limit; if that falls short, the server
  // carries on with what it has.
  const rlim_t wanted = static_cast<rlim_t>(nodes) + static_cast<rlim_t>(waiting) + 64;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

AcceptedCaller AcceptCaller(SocketId listener) {
  AcceptedCaller caller;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int socket = ::accept4(static_cast<int>(listener), reinterpret_cast<sockaddr*>(&address),
                               &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (socket < 0) {
    const int error = errno;
    // A shortage of descriptors or memory is told apart from an empty queue, since callers may
    // still be waiting in the first case.
    caller.failure = error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM
                         ? AcceptFailure::OutOfResources
                     : error == EAGAIN || error == EWOULDBLOCK ? AcceptFailure::NoneWaiting
                                                               : AcceptFailure::Other;
    return caller;
  }
  caller.socket = socket;
  const int on = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A screen of the game is a few KiB. Without a cap the kernel would hold
  // over a MiB for a caller who reads nothing (the send buffer grows with
  // the loopback's large segments), before the door's write deadline could
  // even begin to count.
  ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
  caller.address = Describe(reinterpret_cast<const sockaddr*>(&address));
  return caller;
}

// Tries again when a signal interrupts it. A count of 0, the peer's orderly close, is Ended just
// as an error is, so size must be above 0.
IoResult ReceiveSome(SocketId socket, std::uint8_t* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::recv(static_cast<int>(socket), buffer, size, MSG_DONTWAIT);
    if (count > 0) return {SocketIo::Done, static_cast<std::size_t>(count)};
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {SocketIo::WouldBlock, 0};
    return {SocketIo::Ended, 0};
  }
}

// May send only a part: the count with Done says how much, and the rest has to be sent by another
// call. MSG_NOSIGNAL makes a write to a closed connection an error instead of a SIGPIPE.
IoResult SendSome(SocketId socket, const char* bytes, std::size_t size) {
  for (;;) {
    const ssize_t sent = ::send(static_cast<int>(socket), bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) return {SocketIo::Done, static_cast<std::size_t>(sent)};
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {SocketIo::WouldBlock, 0};
    return {SocketIo::Ended, 0};
  }
}

// Ends only the sending half; bytes from the caller can still be received.
void ShutDownSending(SocketId socket) { ::shutdown(static_cast<int>(socket), SHUT_WR); }

void CloseSocket(SocketId socket) {
  if (socket >= 0) ::close(static_cast<int>(socket));
}

}  // namespace gyr
