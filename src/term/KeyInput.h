// Keys from the caller and from the host's local keyboard.
#pragma once

#include <cstdint>
#include <optional>

#include "term/PendingKey.h"

namespace gyr {

class Host;

// The key codes and EscWaitPolls keep the door's fixed names.
// Cursor keys in the PC keyboard's extended form (scan code times 256).
inline constexpr std::int16_t KeyUp = 0x4800;
inline constexpr std::int16_t KeyDown = 0x5000;
inline constexpr std::int16_t KeyLeft = 0x4B00;
inline constexpr std::int16_t KeyRight = 0x4D00;
inline constexpr std::int16_t KeyHome = 0x4700;
inline constexpr std::int16_t KeyEnd = 0x4F00;

inline constexpr std::int16_t KeyEnter = 0x0D;
inline constexpr std::int16_t KeyEscape = 0x1B;

// PollKey calls that ReadKey spends at most waiting for the byte after an ESC.
inline constexpr int EscWaitPolls = 1000;

// Waits for one key: a byte widened with its sign, or a cursor key code.
std::int16_t ReadKey(Host& host, PendingKey& pending);
// Waits for one byte at a letter prompt. The escape sequence of a cursor or
// function key (ESC "[" parameters and a final byte, ESC "O" and a final
// byte) is read whole and gives nothing, so that none of its bytes is taken
// for a letter; a lone ESC comes back as ESC.
std::optional<std::uint8_t> WaitPromptKey(Host& host);
// Throws away what the caller typed ahead; leaves a pending local key alone.
void FlushKeys(Host& host);
// The local-key handler: parks an arrow key of the host's local keyboard in
// the slot for ReadKey and takes it (true); leaves every other key.
bool LocalKeyHook(PendingKey& pending, std::uint16_t key);

}  // namespace gyr
