/*
 * Turns a numeric IPv4 or IPv6 address and a port into a socket address, with no name service
 * involved. IPv4 is tried first; text it refuses goes on to IPv6, after any zone has been cut off.
 */
#include "link/NumericAddress.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>

namespace gyr {

bool ParseNumericAddress(const std::string& host, int port, NumericAddress& address) {
  address = NumericAddress{};
  if (port < 0 || port > 65535) return false;
  std::string text = host;
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2);
  }
  auto* in = reinterpret_cast<sockaddr_in*>(&address.storage);
  if (::inet_pton(AF_INET, text.c_str(), &in->sin_addr) == 1) {
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<unsigned short>(port));
    address.length = sizeof(sockaddr_in);
    return true;
  }
  // An IPv6 address may carry its zone after a '%': an interface name or
  // its number.
  std::string zone;
  // "fe80::1%eth0" splits into "fe80::1" and "eth0", as inet_pton() takes no zone.
  if (const std::size_t percent = text.find('%'); percent != std::string::npos) {
    zone = text.substr(percent + 1);
    text.resize(percent);
    if (zone.empty()) return false;
  }
  auto* in6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
  if (::inet_pton(AF_INET6, text.c_str(), &in6->sin6_addr) != 1) return false;
  if (!zone.empty()) {
    char* end = nullptr;
    const unsigned long number = std::strtoul(zone.c_str(), &end, 10);
    // Digits to the end, as in "%2", are the index itself; other text is looked up as an interface
    // name, and an unknown one gives 0.
    const unsigned index =
        *end == '\0' ? static_cast<unsigned>(number) : ::if_nametoindex(zone.c_str());
    if (index == 0) return false;
    in6->sin6_scope_id = index;
  }
  in6->sin6_family = AF_INET6;
  in6->sin6_port = htons(static_cast<unsigned short>(port));
  address.length = sizeof(sockaddr_in6);
  return true;
}

}  // namespace gyr
