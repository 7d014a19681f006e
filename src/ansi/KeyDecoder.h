// Turns the bytes a caller's terminal sends into the keys the door reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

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
  //
  // The keys of common terminals become the sequences the door knows, also
  // when a sequence is split across reads: VT220 Home (ESC [ 1 ~, ESC [ 7 ~)
  // and End (ESC [ 4 ~, ESC [ 8 ~), and xterm's (ESC [ F, ESC O H, ESC O F),
  // turn into ESC [ H and ESC [ K; application-mode cursor keys (ESC O A to
  // D) into ESC [ A to D; application-mode keypad digits (ESC O p to y) into
  // the digits and its Enter (ESC O M) into 13. Every other sequence (PgUp,
  // PgDn, Insert, Delete, the F-keys, ESC O P to S, keys with modifiers) is
  // swallowed whole, so that none of its bytes arrives as a key.
  void Feed(const std::uint8_t* bytes, std::size_t size);

  bool HasKey() const { return !keys_.empty(); }
  int Next();  // the oldest key; 0 when there is none
  int Peek() const { return keys_.empty() ? 0 : keys_.front(); }
  void Clear() { keys_.clear(); }

  // The start of a sequence is held back until the rest comes. When nothing
  // more comes, the host releases it as it stands: a lone ESC is a key.
  bool Holding() const { return escape_ != Escape::None; }
  void Release();

 private:
  enum class Escape { None, Esc, Csi, Ss3 };

  void Push(std::uint8_t key);
  void PushText(const char* text);
  // Takes b into the sequence being held; false when b does not belong to
  // it, which is then released and b read on its own.
  bool ContinueEscape(std::uint8_t b);
  void FinishCsi(std::uint8_t final);
  void FinishSs3(std::uint8_t final);

  bool utf8_;
  bool afterCr_ = false;
  char32_t partial_ = 0;
  int continuationsLeft_ = 0;
  char32_t minimum_ = 0;  // the smallest value the sequence may encode
  Escape escape_ = Escape::None;
  std::string parameters_;  // what stands between ESC [ and the final byte
  std::deque<std::uint8_t> keys_;
};

}  // namespace gyr
