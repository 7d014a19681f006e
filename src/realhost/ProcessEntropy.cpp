#include "realhost/ProcessEntropy.h"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>

namespace gyr {

std::uint32_t ProcessRandomValue() {
  std::uint32_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) {
    return value;
  }
  const auto ticks =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto address = reinterpret_cast<std::uintptr_t>(&value);
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32) ^ address) ^
         (static_cast<std::uint32_t>(::getpid()) * 0x9E3779B9u);
}

std::uint32_t MixSeed(std::uint32_t seed, std::uint16_t node, std::uint32_t random) {
  // Odd multipliers spread small differences over all 32 bits.
  std::uint32_t mixed = seed ^ (static_cast<std::uint32_t>(node) * 0x9E3779B9u) ^ random;
  mixed ^= mixed >> 16;
  mixed *= 0x85EBCA6Bu;
  mixed ^= mixed >> 13;
  return mixed;
}

}  // namespace gyr
