// The wheel: a spin of 10 to 24 steps, then a consonant unless it stops on
// the bankrupt segment.
#pragma once

#include <cstdint>

namespace gyr {

struct Visit;

inline constexpr int kPointerColumn = 66;  // middle of the wheel column's markers
inline constexpr int kFirstSegmentRow = 5;
inline constexpr std::uint8_t kPointerGlyph = 0xFE;  // '■'

// One spin and consonant turn; leaves rows 22 and 23 blank. Returns at once
// when every consonant of the round has been played, since no letter could
// then be accepted.
void SpinWheel(Visit& visit);

// Blanks the pointer where it stands ("@X0F " at its cell).
void ErasePointer(Visit& visit);

}  // namespace gyr
