// The time the server's deadlines and its log lines go by; tests give a
// clock of their own.
#pragma once

#include <cstdint>
#include <memory>

namespace gyr {

class ServeClock {
 public:
  virtual ~ServeClock() = default;
  virtual std::int64_t MonotonicMs() = 0;   // for the deadlines
  virtual std::uint32_t WallSeconds() = 0;  // seconds since the epoch, for the log
};

// The system's clocks.
std::unique_ptr<ServeClock> MakeServeClock();

}  // namespace gyr
