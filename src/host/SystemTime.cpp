/*
 * Reads the two clocks; only differences between monotonic readings mean anything, as that clock's
 * starting point is unspecified.
 */
#include "host/SystemTime.h"

#include <chrono>
#include <ctime>

namespace gyr {

std::int64_t SystemMonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::uint32_t SystemWallSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

}  // namespace gyr
