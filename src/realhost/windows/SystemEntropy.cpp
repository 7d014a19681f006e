/*
 * Fills the seed's random value through CNG, the Windows cryptography interface, and reads the
 * process number.
 */
#include "realhost/SystemEntropy.h"

#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

namespace gyr {

std::optional<std::uint32_t> SystemRandomValue() {
  std::uint32_t value = 0;
  // The null algorithm handle is allowed only together with the system-preferred flag.
  if (BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<unsigned char*>(&value),
                                       sizeof value, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    return value;
  }
  return std::nullopt;
}

std::uint32_t ProcessNumber() { return static_cast<std::uint32_t>(::GetCurrentProcessId()); }

}  // namespace gyr
