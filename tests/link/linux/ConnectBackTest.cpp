/*
 * Checks ConnectBack against real listening sockets on the loopback addresses, so no outside
 * network is needed. Each Listener binds a port that the kernel picks, and the test puts those
 * ports into a table of addresses, each paired with part of the expected error or with nothing
 * when it should connect. Nothing calls accept: the kernel completes a connection from the listen
 * backlog.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "link/ConnectBack.h"

namespace gyr {
namespace {

// A listening socket on the loopback address of a family; -1 when the
// machine has no such address.
struct Listener {
  explicit Listener(int family, int backlog = 4) {
    fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET) {
      auto* in = reinterpret_cast<sockaddr_in*>(&address);
      in->sin_family = AF_INET;
      in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof *in;
    } else {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
      in6->sin6_family = AF_INET6;
      in6->sin6_addr = in6addr_loopback;
      length = sizeof *in6;
    }
    // The port in address is still zero, so bind takes any free one, and getsockname then
    // overwrites address with the port really chosen.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      if (fd >= 0) ::close(fd);
      fd = -1;
      return;
    }
    port = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);  // same place in both
  }
  ~Listener() {
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
  int port = 0;
};

TEST(ConnectBack, ReachesANumericAddressAndSaysWhyNot) {
  Listener v4(AF_INET);
  Listener v6(AF_INET6);
  ASSERT_GE(v4.fd, 0);
  int freePort = 0;
  {
    // The listener closes at the end of this block, which leaves a port number that nobody listens
    // on, so connecting to it is refused.
    const Listener gone(AF_INET);
    freePort = gone.port;
  }
  struct Case {
    std::string address;
    int port;
    std::string error;  // a part of it; empty: connected
  };
  std::vector<Case> cases = {
      {"", v4.port, ""},
      {"127.0.0.1", v4.port, ""},
      {"127.0.0.1", freePort,
       "cannot connect to 127.0.0.1:" + std::to_string(freePort) + ": Connection refused"},
      {"localhost", v4.port, "give a numeric address"},
      {"[127.0.0.1", v4.port, "give a numeric address"},
  };
  // Without an IPv6 loopback address this case is left out instead of failing.
  if (v6.fd >= 0) cases.push_back({"[::1]", v6.port, ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address + ":" + std::to_string(c.port));
    const auto socket = ConnectBack(c.address, c.port, 2000);
    if (c.error.empty()) {
      ASSERT_TRUE(socket) << socket.Error();
      EXPECT_GE(*socket, 0);
      ::close(*socket);
    } else {
      ASSERT_FALSE(socket);
      EXPECT_NE(socket.Error().find(c.error), std::string::npos) << socket.Error();
    }
  }
}

}  // namespace
}  // namespace gyr
