// The server's sockets: the listening one, and each caller's as it is
// taken from it.
#pragma once

#include <string>

#include "base/Result.h"

namespace gyr {

struct Listener {
  int socket = -1;      // non-blocking, closed on exec
  std::string address;  // "127.0.0.1:2323", with the port the kernel chose for port 0
  int port = 0;
};

// Listens on address (a numeric address or a host name; [::1] for IPv6;
// empty: 127.0.0.1) and port (0: any free one).
Result<Listener> OpenListener(const std::string& address, int port);

// Each caller holds a socket of the server's while it names itself and,
// when turned away, for a while after; as many callers as there are nodes
// can arrive together. A soft limit lower than that (often 1024) is raised
// as far as the hard limit allows.
void RaiseDescriptorLimit(int nodes, int waiting);

struct AcceptedCaller {
  int socket = -1;  // non-blocking, closed on exec; -1: see error
  std::string address;
  int error = 0;  // the errno of a failed accept
};

// Takes the next caller from the listening socket, with the line set up
// for small screens that go out at once.
AcceptedCaller AcceptCaller(int listener);

}  // namespace gyr
