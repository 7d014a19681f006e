/*
 * Backs the ServeClock interface with the host's system time functions, passing each call straight
 * through and keeping no state.
 */
#include "server/ServeClock.h"

#include "host/SystemTime.h"

namespace gyr {
namespace {

class SystemServeClock final : public ServeClock {
 public:
  std::int64_t MonotonicMs() override { return SystemMonotonicMs(); }
  std::uint32_t WallSeconds() override { return SystemWallSeconds(); }
};

}  // namespace

std::unique_ptr<ServeClock> MakeServeClock() { return std::make_unique<SystemServeClock>(); }

}  // namespace gyr
