// The escape sequences a terminal sends for its keys: ESC, then '[' or 'O',
// then parameters, up to a final byte from '@' to '~'.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gyr {

inline constexpr std::uint8_t kEscape = 0x1B;
// Bytes after the '[' or 'O': no key anyone types is longer.
inline constexpr std::size_t kMaxSequenceBytes = 16;

inline bool IsSequenceIntroducer(std::uint8_t byte) { return byte == '[' || byte == 'O'; }
inline bool IsSequenceFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// Follows one sequence key by key, so that a line editor leaves the whole
// of it out. A key after a lone ESC that does not go on with a sequence is
// a key of its own.
class EscapeSkip {
 public:
  // True when key belongs to a sequence (an ESC starts one). False for a
  // key that is none of it; a sequence that was begun is then over.
  bool Skips(std::uint8_t key) {
    switch (state_) {
      case State::None:
        if (key != kEscape) return false;
        state_ = State::Escape;
        return true;
      case State::Escape:
        state_ = IsSequenceIntroducer(key) ? State::Body : State::None;
        length_ = 0;
        return state_ == State::Body;
      case State::Body:
        if (IsSequenceFinal(key) || ++length_ == kMaxSequenceBytes) state_ = State::None;
        return true;
    }
    return false;
  }
  // A sequence has begun and its end has not come.
  bool Inside() const { return state_ != State::None; }
  // Nothing more came: what was begun is over.
  void End() { state_ = State::None; }

 private:
  enum class State { None, Escape, Body };
  State state_ = State::None;
  std::size_t length_ = 0;
};

}  // namespace gyr
