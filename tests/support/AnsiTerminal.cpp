/*
 * Runs a byte stream through a three-state machine and keeps the screen it leaves. Feed hands
 * bytes to Byte, which collects escape sequences and UTF-8 characters across calls, so a sequence
 * may be split between two Feeds. Finished characters go to Glyph, finished sequences to Sequence
 * and from there colours to Sgr; they share the cursor, the attribute and the pending wrap.
 * Doubtful input is recorded as an error and the run goes on. CompareScreens then sets the result
 * against the intended screen and adds those errors.
 */
#include "support/AnsiTerminal.h"

#include <algorithm>
#include <sstream>

#include "ansi/Cp437.h"

namespace gyr::testing {
namespace {

constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI number -> PC number

// Empty parts count as 0: "1;;3" gives 1, 0, 3. The result is never empty, so callers may read the
// first number unchecked.
std::vector<int> Numbers(const std::string& parameters) {
  std::vector<int> out;
  std::string part;
  std::istringstream in(parameters);
  while (std::getline(in, part, ';')) out.push_back(part.empty() ? 0 : std::stoi(part));
  if (parameters.empty()) out.push_back(0);
  return out;
}

}  // namespace

void AnsiTerminal::Feed(std::string_view bytes) {
  for (const char c : bytes) Byte(static_cast<std::uint8_t>(c));
}

void AnsiTerminal::Byte(std::uint8_t byte) {
  if (state_ == State::Escape) {
    // Set first, so that an unknown byte after ESC ends the sequence; just '[' moves on to the Csi
    // state.
    state_ = State::Text;
    if (byte == '[') {
      state_ = State::Csi;
      parameters_.clear();
    } else if (byte == '7') {
      savedColumn_ = column_;
      savedRow_ = row_;
      savedAttribute_ = attribute_;
    } else if (byte == '8') {
      column_ = savedColumn_;
      row_ = savedRow_;
      attribute_ = savedAttribute_;
      wrapPending_ = false;
    } else {
      Error(std::string("unknown ESC ").append(1, static_cast<char>(byte)));
    }
    return;
  }
  if (state_ == State::Csi) {
    // Any other byte ends the sequence as its final letter. A private one such as ESC [ ? 25 h
    // therefore stops at '?', is reported as unknown, and leaves "25h" to be shown as text.
    if ((byte >= '0' && byte <= '9') || byte == ';') {
      parameters_ += static_cast<char>(byte);
      return;
    }
    state_ = State::Text;
    Sequence(static_cast<char>(byte), parameters_);
    return;
  }
  if (utf8_ && byte >= 0x80) {
    if ((byte & 0xC0) == 0x80) {
      if (utf8Left_ == 0) {
        Error("stray UTF-8 continuation");
        return;
      }
      // Each continuation byte adds six bits. E2 94 80 starts with 2, becomes 0x94, then 0x2500,
      // and is looked up once no bytes are owed.
      utf8Value_ = (utf8Value_ << 6) | (byte & 0x3F);
      if (--utf8Left_ == 0) {
        const auto glyph = UnicodeToCp437(utf8Value_);
        if (!glyph) Error("UTF-8 character outside CP437");
        Glyph(glyph.value_or('?'));
      }
      return;
    }
    utf8Left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    utf8Value_ = byte & (byte >= 0xF0 ? 0x07 : byte >= 0xE0 ? 0x0F : 0x1F);
    return;
  }
  if (utf8Left_ != 0) Error("cut UTF-8 sequence");
  switch (byte) {
    case 0x1B:
      state_ = State::Escape;
      return;
    case '\r':
      column_ = 1;
      wrapPending_ = false;
      return;
    case '\n':
      if (wrapPending_) Error("line feed in a pending wrap");
      // Moves down in the same column; returning to column 1 takes a carriage return.
      LineFeed();
      return;
    case '\b':
      if (wrapPending_) Error("backspace in a pending wrap");
      column_ = std::max(1, column_ - 1);
      return;
    case 0x07:
      ++bells_;
      return;
    default:
      break;
  }
  if (byte < 0x20) {
    Error("control byte " + std::to_string(byte));
    return;
  }
  // Without UTF-8, bytes from 0x80 up also arrive here and are CP437 glyphs as they stand.
  Glyph(byte);
}

void AnsiTerminal::Glyph(std::uint8_t glyph) {
  // The wrap put off at column 80 happens now, so the 81st glyph lands in column 1 of the next
  // row.
  if (wrapPending_) {
    wrapPending_ = false;
    column_ = 1;
    LineFeed();
  }
  cells_[Index(column_, row_)] = Cell{glyph, attribute_};
  // On row 25 this scrolls as soon as column 80 is written, whereas the pending wrap scrolls when
  // another glyph follows.
  if (column_ == kColumns && wrapsAtOnce_) {
    column_ = 1;
    LineFeed();
  } else if (column_ == kColumns) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

void AnsiTerminal::LineFeed() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // At the bottom row the screen moves up by one and the top row is lost. Copying forwards is
  // right for this overlap because the destination lies before the source.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attribute_});
}

void AnsiTerminal::Sequence(char final, const std::string& parameters) {
  const std::vector<int> n = Numbers(parameters);
  // A missing or zero count means one step.
  const int count = std::max(1, n[0]);
  const bool relative = final == 'A' || final == 'B' || final == 'C' || final == 'D';
  if (relative && wrapPending_) Error(std::string("relative move in a pending wrap: ") + final);
  switch (final) {
    case 'm':
      Sgr(parameters);
      return;
    case 'H':
      // The row comes first: "5;10H" goes to row 5, column 10. Missing or zero numbers become 1,
      // and larger ones stop at the screen's edge.
      row_ = std::clamp(n.size() > 0 && n[0] ? n[0] : 1, 1, kRows);
      column_ = std::clamp(n.size() > 1 && n[1] ? n[1] : 1, 1, kColumns);
      wrapPending_ = false;
      return;
    case 'A':
      row_ = std::max(1, row_ - count);
      return;
    case 'B':
      row_ = std::min(kRows, row_ + count);
      return;
    case 'C':
      column_ = std::min(kColumns, column_ + count);
      return;
    case 'D':
      column_ = std::max(1, column_ - count);
      return;
    case 'K':
      if (n[0] != 0) Error("EL " + parameters);
      // Erased cells take the current attribute, so the background colour set before the erase
      // shows in them.
      for (int c = column_; c <= kColumns; ++c) cells_[Index(c, row_)] = Cell{' ', attribute_};
      wrapPending_ = false;
      return;
    case 'J':
      if (n[0] != 2) Error("ED " + parameters);
      cells_.fill(Cell{' ', attribute_});  // the cursor stays, as in xterm
      return;
    default:
      Error(std::string("unknown CSI ") + final);
  }
}

void AnsiTerminal::Sgr(const std::string& parameters) {
  // From 0x07, "1;31;44" gives 0x0F, then 0x0C, then 0x1C: the foreground mask keeps background,
  // bold and blink, the background mask keeps foreground, bold and blink.
  for (const int p : Numbers(parameters)) {
    if (p == 0) {
      attribute_ = 0x07;
    } else if (p == 1) {
      attribute_ |= 0x08;
    } else if (p == 22) {
      attribute_ &= ~0x08;
    } else if (p == 5) {
      attribute_ |= 0x80;
    } else if (p == 25) {
      attribute_ &= 0x7F;
    } else if (p >= 30 && p <= 37) {
      attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF8) | kPcColour[p - 30]);
    } else if (p >= 40 && p <= 47) {
      attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | kPcColour[p - 40] << 4);
    } else {
      Error("SGR " + std::to_string(p));
    }
  }
}

std::string CompareScreens(const VirtualScreen& expected, const AnsiTerminal& actual) {
  std::ostringstream out;
  int shown = 0;
  for (int r = 1; r <= AnsiTerminal::kRows; ++r) {
    for (int c = 1; c <= AnsiTerminal::kColumns; ++c) {
      const Cell& e = expected.At(c, r);
      const Cell& a = actual.At(c, r);
      const bool same =
          e.glyph == a.glyph && (e.glyph == ' ' ? (e.attribute & 0xF0) == (a.attribute & 0xF0)
                                                : e.attribute == a.attribute);
      // The counter rises on differing cells alone, so at most five are listed.
      if (!same && shown++ < 5) {
        out << "(" << c << "," << r << ") wanted '" << e.glyph << "' 0x" << std::hex
            << int(e.attribute) << " got '" << a.glyph << "' 0x" << int(a.attribute) << std::dec
            << "\n";
      }
    }
  }
  for (const auto& e : actual.Errors()) out << "terminal: " << e << "\n";
  return out.str();
}

}  // namespace gyr::testing
