/*
 * Reads terminal input byte by byte through three small states that survive between calls: the
 * byte after a CR, an unfinished UTF-8 character and an unfinished escape sequence. What completes
 * is translated and queued, and the door takes it from the front of the queue. A held sequence
 * reaches the queue when it is finished, when a byte breaks it, or when Release is called.
 */
#include "ansi/KeyDecoder.h"

#include "ansi/Cp437.h"
#include "ansi/EscapeSequence.h"

namespace gyr {

void KeyDecoder::Feed(const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = bytes[i];
    if (afterCr_) {
      afterCr_ = false;
      if (b == '\n' || b == 0) continue;
    }
    if (continuationsLeft_ > 0) {
      if ((b & 0xC0) == 0x80) {
        // Six bits join per byte: C3 A9 starts with 0x03, becomes (3 << 6) | 0x29 = 0xE9, and is
        // queued as CP437 0x82.
        partial_ = (partial_ << 6) | (b & 0x3F);
        // A value below minimum_ is an overlong form, dropped here: E0 81 81 would otherwise
        // encode 0x41 in three bytes.
        if (--continuationsLeft_ == 0 && partial_ >= minimum_) {
          if (const auto glyph = UnicodeToCp437(partial_); glyph && *glyph >= 0x80) Push(*glyph);
        }
        continue;
      }
      continuationsLeft_ = 0;  // a cut sequence is dropped; this byte stands alone
    }
    // When the sequence is broken, ContinueEscape has already queued the held bytes, so b falls
    // through and is read as an ordinary key after them.
    if (escape_ != Escape::None && ContinueEscape(b)) continue;
    if (b == kEscape) {
      escape_ = Escape::Esc;
    } else if (b == '\r' || b == '\n') {
      Push(13);
      afterCr_ = b == '\r';
    } else if (b == 0) {
      // NUL means "no key" to the door.
    } else if (utf8_ && b >= 0x80) {
      if (b >= 0xC2 && b <= 0xDF) {
        continuationsLeft_ = 1;
        partial_ = b & 0x1F;
        minimum_ = 0x80;
      } else if (b >= 0xE0 && b <= 0xEF) {
        continuationsLeft_ = 2;
        partial_ = b & 0x0F;
        minimum_ = 0x800;
      } else if (b >= 0xF0 && b <= 0xF4) {
        continuationsLeft_ = 3;
        partial_ = b & 0x07;
        minimum_ = 0x10000;
      }
      // Anything else is not UTF-8 and is dropped.
    } else {
      Push(b);
    }
  }
}

bool KeyDecoder::ContinueEscape(std::uint8_t b) {
  switch (escape_) {
    case Escape::Esc:
      if (b == '[') {
        escape_ = Escape::Csi;
        parameters_.clear();
        return true;
      }
      if (b == 'O') {
        escape_ = Escape::Ss3;
        return true;
      }
      break;
    case Escape::Csi:
      if (b >= 0x20 && b <= 0x3F) {
        if (parameters_.size() == kMaxSequenceBytes) {
          escape_ = Escape::None;  // no key is this long: dropped whole
          return true;
        }
        parameters_ += static_cast<char>(b);
        return true;
      }
      if (IsSequenceFinal(b)) {
        FinishCsi(b);
        return true;
      }
      break;
    case Escape::Ss3:
      if (IsSequenceFinal(b)) {
        FinishSs3(b);
        return true;
      }
      break;
    case Escape::None:
      return false;
  }
  Release();
  return false;
}

void KeyDecoder::FinishCsi(std::uint8_t final) {
  escape_ = Escape::None;
  if (parameters_.empty()) {
    // Tested before the general case, which passes sequences without parameters on unchanged, such
    // as ESC [ A.
    if (final == 'F') {
      PushText("\x1b[K");  // xterm's End
      return;
    }
    Push(0x1B);
    Push('[');
    Push(final);
    return;
  }
  // ESC [ number ~ is a key of the editing block or an F-key; a modifier
  // after a ';' does not change which.
  if (final == '~') {
    // For "1;5" find gives 1 and the number is "1"; without a ';' find gives npos and the whole
    // text is taken.
    const std::string number = parameters_.substr(0, parameters_.find(';'));
    if (number == "1" || number == "7") PushText("\x1b[H");
    if (number == "4" || number == "8") PushText("\x1b[K");
  }
}

void KeyDecoder::FinishSs3(std::uint8_t final) {
  escape_ = Escape::None;
  if (final >= 'A' && final <= 'D') {
    Push(0x1B);
    Push('[');
    Push(final);
  } else if (final == 'H') {
    PushText("\x1b[H");
  } else if (final == 'F') {
    PushText("\x1b[K");
  } else if (final >= 'p' && final <= 'y') {
    // 'p' gives '0' and 'y', nine further on, gives '9'.
    Push(static_cast<std::uint8_t>('0' + (final - 'p')));
  } else if (final == 'M') {
    Push(13);
  }
}

void KeyDecoder::Release() {
  switch (escape_) {
    case Escape::None:
      return;
    case Escape::Esc:
      Push(0x1B);
      break;
    case Escape::Csi:
      Push(0x1B);
      Push('[');
      for (const char c : parameters_) Push(static_cast<std::uint8_t>(c));
      break;
    case Escape::Ss3:
      Push(0x1B);
      Push('O');
      break;
  }
  escape_ = Escape::None;
}

void KeyDecoder::PushText(const char* text) {
  for (; *text != 0; ++text) Push(static_cast<std::uint8_t>(*text));
}

int KeyDecoder::Next() {
  if (keys_.empty()) return 0;
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::Push(std::uint8_t key) {
  // When the queue is full the new key is lost, not the oldest one.
  if (keys_.size() < kMaxQueued) keys_.push_back(key);
}

}  // namespace gyr
