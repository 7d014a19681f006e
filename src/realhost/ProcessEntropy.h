// A random value of this process, from the system, for seeds that must
// differ between callers who start in the same second.
#pragma once

#include <cstdint>

namespace gyr {

// Read once per call from the system's generator; when that fails, a value
// made of the process id, the clock and an address, which still differs
// between two doors started together.
std::uint32_t ProcessRandomValue();

// The door's seed (its clock) mixed with the node number and a random value
// of the process, so that two nodes starting at once play different games.
std::uint32_t MixSeed(std::uint32_t seed, std::uint16_t node, std::uint32_t random);

}  // namespace gyr
