// The system's random generator and the process's number, for the seed's
// random part (ProcessEntropy): getrandom() on Linux, BCryptGenRandom on
// Windows.
#pragma once

#include <cstdint>
#include <optional>

namespace gyr {

// Four bytes from the system's generator, without waiting; nothing when it
// has none to give.
std::optional<std::uint32_t> SystemRandomValue();

std::uint32_t ProcessNumber();

}  // namespace gyr
