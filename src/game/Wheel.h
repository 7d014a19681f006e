// The wheel: a spin of 10 to 24 steps, then a consonant unless it stops on
// the bankrupt segment.
#pragma once

#include <array>
#include <cstdint>

namespace gyr {

class Host;
struct GameState;
struct Settings;

// The segments from the top of the wheel column down, as the main screen
// shows them; the 0 is the bankrupt segment.
inline constexpr std::array<std::int16_t, 11> kWheelValues = {400, 1000, 600, 200, 2000, 0,
                                                              700, 500,  100, 900, 300};
inline constexpr int kBankruptSegment = 5;

inline constexpr int kPointerColumn = 66;  // middle of the wheel column's markers
inline constexpr int kFirstSegmentRow = 5;
inline constexpr std::uint8_t kPointerGlyph = 0xFE;  // '■'

// One spin and consonant turn; leaves rows 22 and 23 blank. Returns at once
// when every consonant of the round has been played, since no letter could
// then be accepted.
void SpinWheel(Host& host, const Settings& settings, GameState& state);

// Blanks the pointer at segment wheelPos ("@X0F " at its cell).
void ErasePointer(Host& host, std::int16_t wheelPos);

}  // namespace gyr
