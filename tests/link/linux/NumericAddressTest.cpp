/*
 * Checks which host strings ParseNumericAddress takes and what socket address it builds from them.
 * A table pairs each host and port with the expected text. Shown turns the parsed storage back
 * into such text and checks family and length on the way, so a wrong port, zone or size fails a
 * case just as a wrong address does.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <string>

#include "link/NumericAddress.h"

namespace gyr {
namespace {

// What a socket address holds, as text: "127.0.0.1 23", "::1 2323 zone 1".
std::string Shown(const NumericAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.family() == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address.storage);
    EXPECT_EQ(address.length, sizeof(sockaddr_in));
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    return std::string(text) + " " + std::to_string(ntohs(in->sin_port));
  }
  const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address.storage);
  EXPECT_EQ(address.family(), AF_INET6);
  EXPECT_EQ(address.length, sizeof(sockaddr_in6));
  ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
  std::string shown = std::string(text) + " " + std::to_string(ntohs(in6->sin6_port));
  // Zone 0 means that none was given, so ::1 shows no zone while fe80::1%3 ends in "zone 3".
  if (in6->sin6_scope_id != 0) shown += " zone " + std::to_string(in6->sin6_scope_id);
  return shown;
}

TEST(NumericAddress, TakesNumbersAndRefusesNames) {
  // The system is asked for the index of lo, because fe80::1%lo must come out as that number.
  const std::string loopback = "fe80::1 23 zone " + std::to_string(::if_nametoindex("lo"));
  struct Case {
    std::string host;
    int port;
    std::string shown;  // empty: refused
  };
  // Ports 0 and 65535 are both taken, -1 and 65536 refused. A zone must be a number or an existing
  // interface, and only IPv6 may have one.
  const Case cases[] = {
      {"127.0.0.1", 23, "127.0.0.1 23"},
      {"0.0.0.0", 0, "0.0.0.0 0"},
      {"::1", 2323, "::1 2323"},
      {"[::1]", 65535, "::1 65535"},
      {"[::]", 1, ":: 1"},
      {"fe80::1%3", 23, "fe80::1 23 zone 3"},
      {"fe80::1%lo", 23, loopback},
      {"localhost", 23, ""},
      {"no.such.host.invalid", 23, ""},
      {"127.1", 23, ""},  // the short forms of old resolvers are not taken
      {"127.0.0.1", 65536, ""},
      {"127.0.0.1", -1, ""},
      {"[127.0.0.1", 23, ""},
      {"", 23, ""},
      {"fe80::1%", 23, ""},
      {"fe80::1%no-such-interface", 23, ""},
      {"127.0.0.1%1", 23, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host + " port " + std::to_string(c.port));
    NumericAddress address;
    const bool taken = ParseNumericAddress(c.host, c.port, address);
    EXPECT_EQ(taken, !c.shown.empty());
    // A refused address has nothing to show, so its storage is not read.
    if (taken) {
      EXPECT_EQ(Shown(address), c.shown);
    }
  }
}

}  // namespace
}  // namespace gyr
