#include "term/KeyInput.h"

#include "host/Host.h"

namespace gyr {
namespace {

// A byte from the host widened with its sign: 0x80..0xFF become negative.
std::int16_t Widen(int byte) {
  return static_cast<std::int16_t>(static_cast<std::int8_t>(static_cast<std::uint8_t>(byte)));
}

// The letter that ends ESC "[" letter; only upper-case letters name a key.
std::int16_t MapCursorLetter(std::int16_t character) {
  switch (character) {
    case 'A':
      return KeyUp;
    case 'B':
      return KeyDown;
    case 'C':
      return KeyRight;
    case 'D':
      return KeyLeft;
    case 'H':
      return KeyHome;
    case 'K':
      return KeyEnd;
    default:
      return character;
  }
}

bool IsLocalArrow(std::uint16_t key) {
  return key == static_cast<std::uint16_t>(KeyUp) || key == static_cast<std::uint16_t>(KeyDown) ||
         key == static_cast<std::uint16_t>(KeyLeft) || key == static_cast<std::uint16_t>(KeyRight);
}

enum class State { Plain, EscSeen, Bracket };

// A sequence longer than this is no key; the wait for it ends there.
constexpr int kMaxSequenceBytes = 16;

// The next byte within the ESC wait, or 0 when none came.
int PollWithinEscWait(Host& host) {
  for (int polls = 0; polls < EscWaitPolls; ++polls) {
    if (const int byte = host.PollKey() & 0xFF; byte != 0) return byte;
  }
  return 0;
}

}  // namespace

std::int16_t ReadKey(Host& host, PendingKey& pending) {
  State state = State::Plain;
  std::int16_t current = 0;
  for (;;) {
    // The caller's bytes come first; a parked local key only when none waits.
    while (current == 0) {
      current = Widen(host.PollKey());
      if (current == 0 && pending.flag != 0) {
        // Flag first, then the code: the same order as the hook's writes.
        pending.flag = 0;
        return static_cast<std::int16_t>(pending.code);
      }
    }
    switch (state) {
      case State::Plain: {
        if (current != KeyEscape) return current;
        // A lone ESC and the start of a cursor sequence look alike until the
        // next byte arrives; the wait is counted in polls, not in time.
        current = 0;
        for (int polls = 0; polls < EscWaitPolls && current == 0; ++polls) {
          current = Widen(host.PollKey());
        }
        if (current == 0) return KeyEscape;
        state = State::EscSeen;
        [[fallthrough]];
      }
      case State::EscSeen:
        if (current != '[') return current;  // the ESC before it is dropped
        state = State::Bracket;
        current = 0;
        break;
      case State::Bracket:
        return MapCursorLetter(current);
    }
  }
}

std::optional<std::uint8_t> WaitPromptKey(Host& host) {
  const auto key = static_cast<std::uint8_t>(host.WaitKey() & 0xFF);
  if (key != KeyEscape) return key;
  const int introducer = PollWithinEscWait(host);
  if (introducer == 0) return key;
  if (introducer == 'O') {
    PollWithinEscWait(host);  // its one final byte
    return std::nullopt;
  }
  // ESC and another byte: the byte, as ReadKey gives it.
  if (introducer != '[') return static_cast<std::uint8_t>(introducer);
  // Parameters and intermediates (0x20 to 0x3F) up to a final byte.
  for (int length = 0; length < kMaxSequenceBytes; ++length) {
    const int byte = PollWithinEscWait(host);
    if (byte == 0 || (byte >= 0x40 && byte <= 0x7E)) break;
    if (byte < 0x20 || byte > 0x3F) break;  // not part of a sequence: dropped with it
  }
  return std::nullopt;
}

void FlushKeys(Host& host) {
  while (host.PollKey() != 0) {
  }
}

bool LocalKeyHook(PendingKey& pending, std::uint16_t key) {
  if (!IsLocalArrow(key)) return false;
  pending.flag = 1;
  pending.code = key;
  return true;
}

}  // namespace gyr
