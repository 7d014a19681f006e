// Keeps one caller's address from filling the log: a connect-and-close loop
// would otherwise write several lines for every connection. Each address
// may have a few lines a second; the rest are counted, and one line says
// how many were left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gyr {

class LogThrottle {
 public:
  static constexpr int kLinesPerSecond = 5;
  // Addresses remembered at once; beyond that, lines of new addresses are
  // only counted together.
  static constexpr std::size_t kMaxAddresses = 1024;

  // True when a line about address may be written now (nowMs: a monotonic
  // clock's milliseconds). When an earlier second of that address left
  // lines out, notes gets the line saying so.
  bool Allow(const std::string& address, std::int64_t nowMs, std::vector<std::string>& notes);
  // The lines about what was left out in seconds that have ended; forgets
  // addresses that have been quiet since.
  std::vector<std::string> Sweep(std::int64_t nowMs);

 private:
  struct Window {
    std::int64_t startMs;
    int written = 0;
    long dropped = 0;
  };
  static std::string Note(const std::string& address, long dropped);

  std::map<std::string, Window> windows_;
  long droppedUnknown_ = 0;  // lines of addresses beyond kMaxAddresses
};

// The address of "host:port" or "[v6]:port", without the port.
std::string AddressWithoutPort(const std::string& address);

}  // namespace gyr
