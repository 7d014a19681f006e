#include "ansi/KeyDecoder.h"

#include "ansi/Cp437.h"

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
        partial_ = (partial_ << 6) | (b & 0x3F);
        if (--continuationsLeft_ == 0 && partial_ >= minimum_) {
          if (const auto glyph = UnicodeToCp437(partial_); glyph && *glyph >= 0x80) Push(*glyph);
        }
        continue;
      }
      continuationsLeft_ = 0;  // a cut sequence is dropped; this byte stands alone
    }
    if (b == '\r' || b == '\n') {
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

int KeyDecoder::Next() {
  if (keys_.empty()) return 0;
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::Push(std::uint8_t key) {
  if (keys_.size() < kMaxQueued) keys_.push_back(key);
}

}  // namespace gyr
