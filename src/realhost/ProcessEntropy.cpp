/*
 * Supplies the random value RunVisit puts in the host's options, and the mixing RealHost applies
 * when no fixed seed is set.
 */
#include "realhost/ProcessEntropy.h"

#include <chrono>

#include "realhost/SystemEntropy.h"

namespace gyr {

std::uint32_t ProcessRandomValue() {
  if (const auto value = SystemRandomValue()) return *value;
  const std::uint32_t onStack = 0;
  const auto ticks =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto address = reinterpret_cast<std::uintptr_t>(&onStack);
  // Folds in the upper half of the ticks, which the cast would otherwise drop.
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32) ^ address) ^
         (ProcessNumber() * 0x9E3779B9u);
}

std::uint32_t MixSeed(std::uint32_t seed, std::uint16_t node, std::uint32_t random) {
  // Odd multipliers spread small differences over all 32 bits.
  std::uint32_t mixed = seed ^ (static_cast<std::uint32_t>(node) * 0x9E3779B9u) ^ random;
  // The right shifts bring high bits down, which multiplying alone cannot do.
  mixed ^= mixed >> 16;
  mixed *= 0x85EBCA6Bu;
  mixed ^= mixed >> 13;
  return mixed;
}

}  // namespace gyr
