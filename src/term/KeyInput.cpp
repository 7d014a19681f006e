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
    case 'A': return KeyUp;
    case 'B': return KeyDown;
    case 'C': return KeyRight;
    case 'D': return KeyLeft;
    case 'H': return KeyHome;
    case 'K': return KeyEnd;
    default: return character;
  }
}

bool IsLocalArrow(std::uint16_t key) {
  return key == static_cast<std::uint16_t>(KeyUp) || key == static_cast<std::uint16_t>(KeyDown) ||
         key == static_cast<std::uint16_t>(KeyLeft) || key == static_cast<std::uint16_t>(KeyRight);
}

enum class State { Plain, EscSeen, Bracket };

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

void FlushKeys(Host& host) {
  while (host.PollKey() != 0) {
  }
}

int LocalKeyHook(void* context, std::uint16_t key) {
  if (!IsLocalArrow(key)) return 0;
  auto& pending = *static_cast<PendingKey*>(context);
  pending.flag = 1;
  pending.code = key;
  return 1;
}

}  // namespace gyr
