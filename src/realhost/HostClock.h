// Time and waiting as the real host sees them; tests put a clock of their own in.
#pragma once

#include <cstdint>
#include <memory>

namespace gyr {

class HostClock {
 public:
  virtual ~HostClock() = default;
  virtual std::int64_t MonotonicMs() = 0;   // for limits and pauses
  virtual std::uint32_t WallSeconds() = 0;  // seconds since the epoch
  virtual void SleepMicroseconds(int microseconds) = 0;
};

std::unique_ptr<HostClock> MakeSystemClock();

}  // namespace gyr
