// A line typed at a prompt, key by key: printable characters go in up to a
// length, Backspace and Delete take the last one back, a key's escape
// sequence is left out whole, and Enter ends the line. Each key gives the
// bytes that show it to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ansi/EscapeSequence.h"

namespace gyr {

class LineEditor {
 public:
  struct Rules {
    std::size_t maxLength = 0;
    bool cp437 = false;         // CP437's characters 0x80 to 0xFE count too
    bool upperCase = false;     // letters go in as capitals
    bool bellWhenFull = false;  // a character past maxLength rings the bell
  };

  explicit LineEditor(Rules rules) : rules_(rules) {}

  // Takes one key (Enter is 13); true when it was Enter and the line is done.
  bool Key(std::uint8_t key);
  // What shows the keys taken since the last call: the characters, "\b \b"
  // for each one taken back, a bell.
  std::string TakeEcho();

  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }
  // The sequence being left out, for a reader that waits a while for its rest.
  EscapeSkip& Sequence() { return skip_; }

 private:
  bool Accepts(std::uint8_t key) const;

  Rules rules_;
  std::string text_;
  std::string echo_;
  EscapeSkip skip_;
};

}  // namespace gyr
