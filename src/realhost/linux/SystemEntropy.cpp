/*
 * Draws four bytes from the kernel without blocking; before its pool is ready, or on a short read,
 * the caller gets nothing.
 */
#include "realhost/SystemEntropy.h"

#include <sys/random.h>
#include <unistd.h>

namespace gyr {

std::optional<std::uint32_t> SystemRandomValue() {
  std::uint32_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) {
    return value;
  }
  return std::nullopt;
}

std::uint32_t ProcessNumber() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace gyr
