// Turns the bytes a caller's terminal sends into the keys the door reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace gyr {

class KeyDecoder {
 public:
  // Keys the door has not read yet are kept up to this many; more is dropped.
  static constexpr std::size_t kMaxQueued = 4096;

  // utf8: the caller's terminal sends UTF-8; characters CP437 has become that
  // byte, others are dropped. ESC sequences pass through as they are.
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  // Enter arrives as CR LF, CR NUL, a lone CR or a lone LF depending on the
  // caller's program; each becomes one 13, even when split across reads.
  void Feed(const std::uint8_t* bytes, std::size_t size);

  bool HasKey() const { return !keys_.empty(); }
  int Next();  // the oldest key; 0 when there is none
  int Peek() const { return keys_.empty() ? 0 : keys_.front(); }
  void Clear() { keys_.clear(); }

 private:
  void Push(std::uint8_t key);

  bool utf8_;
  bool afterCr_ = false;
  char32_t partial_ = 0;
  int continuationsLeft_ = 0;
  char32_t minimum_ = 0;  // the smallest value the sequence may encode
  std::deque<std::uint8_t> keys_;
};

}  // namespace gyr
