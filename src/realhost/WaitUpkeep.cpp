#include "realhost/WaitUpkeep.h"

namespace gyr {
namespace {

struct WarmUp {};

// Out of line, so that the compiler cannot see the throw and the catch together.
[[gnu::noinline]] void ThrowWarmUp() { throw WarmUp{}; }

}  // namespace

void WarmUnwinder() {
  try {
    ThrowWarmUp();
  } catch (const WarmUp&) {
    // Caught at once: only the unwinder's preparation was wanted.
  }
}

}  // namespace gyr
