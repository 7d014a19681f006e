#include "realhost/HostClock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace gyr {
namespace {

class SystemClock final : public HostClock {
 public:
  std::int64_t MonotonicMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::uint32_t WallSeconds() override { return static_cast<std::uint32_t>(std::time(nullptr)); }
  void SleepMicroseconds(int microseconds) override {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
  }
};

}  // namespace

std::unique_ptr<HostClock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace gyr
