/*
 * Backs HostClock with the system's time functions and a sleep that blocks only the calling
 * thread; the caller of MakeSystemClock owns the clock it gets.
 */
#include "realhost/HostClock.h"

#include <chrono>
#include <thread>

#include "host/SystemTime.h"

namespace gyr {
namespace {

class SystemClock final : public HostClock {
 public:
  std::int64_t MonotonicMs() override { return SystemMonotonicMs(); }
  std::uint32_t WallSeconds() override { return SystemWallSeconds(); }
  void SleepMicroseconds(int microseconds) override {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
  }
};

}  // namespace

std::unique_ptr<HostClock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace gyr
