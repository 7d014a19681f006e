// The colours that the control bytes 0x04, 0x06 and 0x07 select in the
// host's formatted output. The door uses them for the high-score list (place,
// score, name) and 0x07 before clearing the screen.
#pragma once

#include <cstdint>
#include <optional>

namespace gyr {

inline constexpr std::uint8_t kControlColour04 = 0x0B;  // light cyan: place numbers
inline constexpr std::uint8_t kControlColour06 = 0x0E;  // yellow: scores
inline constexpr std::uint8_t kControlColour07 = 0x07;  // light grey: names, clear screen

inline std::optional<std::uint8_t> ControlColour(unsigned char byte) {
  switch (byte) {
    case 0x04:
      return kControlColour04;
    case 0x06:
      return kControlColour06;
    case 0x07:
      return kControlColour07;
    default:
      return std::nullopt;
  }
}

}  // namespace gyr
