// A small, strict model of the caller's ANSI terminal for the tests: it runs
// the bytes the real host sends and shows the screen they leave. Sequences
// whose effect differs between terminals (a relative move or a line feed
// while a wrap is pending, an unknown sequence) are recorded as errors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestHost.h"

namespace gyr::testing {

class AnsiTerminal {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // wrapsAtOnce: a terminal that moves to the next row as soon as column 80
  // is written (ANSI.SYS and many DOS terminal programs) rather than keeping
  // the wrap pending until the next glyph, as VT100 and xterm do.
  explicit AnsiTerminal(bool utf8, bool wrapsAtOnce = false)
      : utf8_(utf8), wrapsAtOnce_(wrapsAtOnce) {
    cells_.fill(Cell{'?', 0x5A});
  }

  void Feed(std::string_view bytes);

  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  int Column() const { return column_; }
  int Row() const { return row_; }
  std::uint8_t Attribute() const { return attribute_; }
  int Bells() const { return bells_; }
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  void Byte(std::uint8_t byte);
  void Glyph(std::uint8_t glyph);
  void LineFeed();
  void Sequence(char final, const std::string& parameters);
  void Sgr(const std::string& parameters);
  void Error(std::string what) { errors_.push_back(std::move(what)); }

  bool utf8_;
  bool wrapsAtOnce_;
  std::array<Cell, kColumns * kRows> cells_{};
  int column_ = 1;
  int row_ = 1;
  bool wrapPending_ = false;
  std::uint8_t attribute_ = 0x07;
  int savedColumn_ = 1;
  int savedRow_ = 1;
  std::uint8_t savedAttribute_ = 0x07;
  int bells_ = 0;
  std::vector<std::string> errors_;

  enum class State { Text, Escape, Csi };
  State state_ = State::Text;
  std::string parameters_;
  char32_t utf8Value_ = 0;
  int utf8Left_ = 0;
};

// Compares what a terminal shows with the screen the door meant: glyphs, the
// colour of every glyph, and the background (with blink) of every blank.
// Returns an empty text when they agree, else the first differences.
std::string CompareScreens(const VirtualScreen& expected, const AnsiTerminal& actual);

}  // namespace gyr::testing
