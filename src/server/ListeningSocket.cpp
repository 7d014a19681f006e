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

Result<Listener> OpenListener(const std::string& address, int port) {
  std::string host = address.empty() ? "127.0.0.1" : address;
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
  const bool ok =
      socket >= 0 && ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
      ::bind(socket, bindTo.get(), bindTo.length) == 0 && ::listen(socket, kBacklog) == 0;
  const int reason = errno;
  if (!ok) {
    if (socket >= 0) ::close(socket);
    return Fail("cannot listen on " + where + ": " + std::strerror(reason), reason);
  }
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
  const rlim_t wanted = static_cast<rlim_t>(nodes) + static_cast<rlim_t>(waiting) + 64;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

AcceptedCaller AcceptCaller(int listener) {
  AcceptedCaller caller;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  caller.socket = ::accept4(listener, reinterpret_cast<sockaddr*>(&address), &length,
                            SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (caller.socket < 0) {
    caller.error = errno;
    return caller;
  }
  const int on = 1;
  ::setsockopt(caller.socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A screen of the game is a few KiB. Without a cap the kernel would hold
  // over a MiB for a caller who reads nothing (the send buffer grows with
  // the loopback's large segments), before the door's write deadline could
  // even begin to count.
  ::setsockopt(caller.socket, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
  caller.address = Describe(reinterpret_cast<const sockaddr*>(&address));
  return caller;
}

}  // namespace gyr
