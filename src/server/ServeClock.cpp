#include "server/ServeClock.h"

#include <chrono>
#include <ctime>

namespace gyr {
namespace {

class SystemServeClock final : public ServeClock {
 public:
  std::int64_t MonotonicMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::uint32_t WallSeconds() override { return static_cast<std::uint32_t>(std::time(nullptr)); }
};

}  // namespace

std::unique_ptr<ServeClock> MakeServeClock() { return std::make_unique<SystemServeClock>(); }

}  // namespace gyr
