// Socket addresses from numbers only. Turning a host name into an address
// would take the C library's name-service modules, which a statically linked
// program cannot load, and a lookup may wait on the network for as long as
// it likes; a door and a small server are given their addresses as numbers.
#pragma once

#include <sys/socket.h>

#include <string>

namespace gyr {

struct NumericAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
  int family() const { return storage.ss_family; }
};

// Fills address from host, a dotted IPv4 address ("127.0.0.1") or an IPv6
// one ("::1", "[::1]", "fe80::1%eth0"), and port (0 to 65535). False for
// anything else, host names included.
bool ParseNumericAddress(const std::string& host, int port, NumericAddress& address);

}  // namespace gyr
