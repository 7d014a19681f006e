#include "ansi/AnsiEncoder.h"

#include <algorithm>
#include <utility>

#include "ansi/Cp437.h"

namespace gyr {
namespace {

// PC colour numbers in ANSI order: PC 1 is blue, ANSI 4; PC 4 is red, ANSI 1.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

constexpr std::uint8_t kBright = 0x08;
constexpr std::uint8_t kBlink = 0x80;
constexpr std::uint8_t kDefaultColour = 0x07;  // what SGR 0 leaves

int Foreground(std::uint8_t a) { return a & 0x07; }
int Background(std::uint8_t a) { return (a >> 4) & 0x07; }
// What a blank shows: its background, and the blink bit, which terminals in
// iCE-colour mode show as a bright background.
std::uint8_t BlankLook(std::uint8_t a) { return a & 0xF0; }

std::string Csi(int count, char final) {
  std::string s = "\x1b[";
  if (count != 1) s += std::to_string(count);
  s += final;
  return s;
}

std::string CursorPosition(int column, int row) {
  if (column == 1 && row == 1) return "\x1b[H";
  // Built by appending: GCC 12 wrongly warns of overlapping copies in an
  // inlined "literal" + std::string (-Wrestrict, GCC bug 105329).
  std::string s = "\x1b[";
  s += std::to_string(row);
  if (column != 1) {
    s += ';';
    s += std::to_string(column);
  }
  s += 'H';
  return s;
}

struct ColourChange {
  std::string parameters;  // without ESC [ and m
  std::uint8_t result = kDefaultColour;
};

void AddParameter(std::string& parameters, std::string_view part) {
  if (!parameters.empty()) parameters += ';';
  parameters += part;
}

void AddForeground(std::string& p, std::uint8_t a) {
  AddParameter(p, std::string{'3', kAnsiDigit[Foreground(a)]});
}
void AddBackground(std::string& p, std::uint8_t a) {
  AddParameter(p, std::string{'4', kAnsiDigit[Background(a)]});
}

// From a reset: "0", then every needed part that differs from the reset state.
ColourChange FromReset(std::uint8_t want, bool blank) {
  ColourChange c;
  c.parameters.push_back('0');  // not = "0": GCC 12 wrongly warns of it (-Wrestrict)
  if (!blank) {
    if (want & kBright) AddParameter(c.parameters, "1");
    if (Foreground(want) != Foreground(kDefaultColour)) AddForeground(c.parameters, want);
  }
  if (want & kBlink) AddParameter(c.parameters, "5");
  if (Background(want) != 0) AddBackground(c.parameters, want);
  c.result = blank ? static_cast<std::uint8_t>(kDefaultColour | BlankLook(want)) : want;
  return c;
}

}  // namespace

AnsiEncoder::AnsiEncoder(bool utf8) : utf8_(utf8) {}

// ---- Door operations --------------------------------------------------------

void AnsiEncoder::Put(std::uint8_t byte) {
  switch (byte) {
    case '\r':
      if (!cursorKnown_) {
        out_ += '\r';
        return;
      }
      column_ = 1;
      wrapPending_ = false;
      return;
    case '\n':
      NewLine();
      return;
    case '\b':
      if (!cursorKnown_) {
        out_ += '\b';
        return;
      }
      wrapPending_ = false;
      if (column_ > 1) --column_;
      return;
    case '\t':
      if (!cursorKnown_) {
        out_ += '\t';
        return;
      }
      wrapPending_ = false;
      column_ = std::min(kColumns, ((column_ - 1) / 8 + 1) * 8 + 1);
      return;
    case 0x07:
      out_ += '\a';
      return;
    case 0x0C:
      ClearScreen();
      return;
    default:
      break;
  }
  if (byte < 0x20 || byte == 0x7F) return;
  PutGlyph(byte);
}

void AnsiEncoder::PutPlain(std::uint8_t byte) {
  switch (byte) {
    case '\n':
      out_ += "\r\n";
      return;
    case '\r':
    case '\b':
    case '\t':
    case 0x07:
      out_ += static_cast<char>(byte);
      return;
    default:
      break;
  }
  if (byte < 0x20 || byte == 0x7F) return;
  EmitGlyph(byte);
}

void AnsiEncoder::MoveCursor(int column, int row) {
  column_ = std::clamp(column, 1, kColumns);
  row_ = std::clamp(row, 1, kRows);
  wrapPending_ = false;
  cursorKnown_ = true;
}

void AnsiEncoder::ClearToEol() {
  if (!cursorKnown_) {
    SyncColour(true);
    out_ += "\x1b[K";
    return;
  }
  wrapPending_ = false;
  bool alreadyBlank = true;
  for (int c = column_; c <= kColumns && alreadyBlank; ++c) {
    alreadyBlank = Looks(At(c, row_), ' ', colour_);
  }
  if (alreadyBlank) return;
  SyncCursor(false);
  SyncColour(true);
  out_ += "\x1b[K";
  for (int c = column_; c <= kColumns; ++c) At(c, row_) = Cell{' ', termColour_, true};
}

void AnsiEncoder::ClearScreen() {
  SyncColour(true);
  out_ += "\x1b[2J";
  // Some terminals home the cursor on a clear and some do not.
  if (!(termCursorKnown_ && !termWrapPending_ && termColumn_ == 1 && termRow_ == 1)) {
    out_ += "\x1b[H";
  }
  cells_.fill(Cell{' ', termColour_, true});
  termColumn_ = termRow_ = 1;
  termWrapPending_ = false;
  termCursorKnown_ = true;
  column_ = row_ = 1;
  wrapPending_ = false;
  cursorKnown_ = true;
}

void AnsiEncoder::PutRaw(std::string_view bytes) {
  SyncCursor(false);
  SyncColour(false);
  char previous = 0;
  for (const char c : bytes) {
    if (c == '\n' && previous != '\r') out_ += '\r';
    EmitGlyph(static_cast<std::uint8_t>(c));
    previous = c;
  }
  MarkUnknown();
}

void AnsiEncoder::ResetColours() {
  out_ += "\x1b[0m";
  termColourKnown_ = false;  // the terminal's own defaults need not be 0x07
}

void AnsiEncoder::SaveCursor() {
  SyncCursor(false);
  out_ +=
      "\x1b"
      "7";
}

void AnsiEncoder::RestoreCursor() {
  out_ +=
      "\x1b"
      "8";
  // The terminal puts back the colour it saved, which we may not know; and
  // with the cursor unknown, what comes next may land on or scroll any row,
  // including those drawn since the save.
  MarkUnknown();
}

std::string AnsiEncoder::Take() {
  SyncCursor(true);
  return std::exchange(out_, std::string());
}

// ---- Glyphs and lines -------------------------------------------------------

void AnsiEncoder::PutGlyph(std::uint8_t glyph) {
  const bool blank = glyph == ' ';
  if (!cursorKnown_) {
    SyncColour(blank);
    EmitGlyph(glyph);
    return;
  }
  if (wrapPending_) {
    wrapPending_ = false;
    column_ = 1;
    if (row_ < kRows) {
      ++row_;
    } else if (TerminalWrapsAtBottom()) {
      WrapAtBottom(glyph);
      return;
    } else {
      ScrollUp();
    }
  }
  Cell& cell = At(column_, row_);
  if (!Looks(cell, glyph, colour_)) {
    if (termCursorKnown_ && termWrapPending_ && column_ == 1 && row_ == termRow_ + 1) {
      // The terminal wraps by itself when the glyph arrives.
      termColumn_ = 1;
      termRow_ = row_;
      termWrapPending_ = false;
    } else {
      SyncCursor(false);
    }
    SyncColour(blank);
    EmitGlyph(glyph);
    cell = Cell{glyph, termColour_, true};
    if (termColumn_ == kColumns) {
      termWrapPending_ = true;
    } else {
      ++termColumn_;
    }
  }
  if (column_ == kColumns) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

void AnsiEncoder::NewLine() {
  if (!cursorKnown_) {
    if (out_.empty() || out_.back() != '\r') out_ += '\r';
    out_ += '\n';
    return;
  }
  wrapPending_ = false;
  column_ = 1;
  if (row_ == kRows) {
    ScrollUp();
  } else {
    ++row_;
  }
}

// The door's cursor goes below the last row: the terminal must scroll, which
// it does only for a line feed on its own last row.
void AnsiEncoder::ScrollUp() {
  if (TerminalWrapsAtBottom()) {
    // CR LF would scroll once on some terminals and twice on others; a blank
    // that wraps, then CR, scrolls once on all of them.
    WrapAtBottom(' ');
    out_ += '\r';
    termColumn_ = 1;
    column_ = 1;
    return;
  }
  if (!(termCursorKnown_ && termRow_ == kRows)) MoveTerminal(1, kRows, false);
  SyncColour(true);  // the new row comes in with the background in force
  out_ += "\r\n";
  termColumn_ = 1;
  termRow_ = kRows;
  termWrapPending_ = false;
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', termColour_, true});
  column_ = 1;
  row_ = kRows;
}

bool AnsiEncoder::TerminalWrapsAtBottom() const {
  return termCursorKnown_ && termWrapPending_ && termRow_ == kRows;
}

// The terminal wrote column 80 of the last row. Terminals that keep the wrap
// pending scroll when the next glyph comes, in the colour of that moment;
// those that wrap at once have scrolled already, in the colour column 80 was
// written in. The glyph lands at (1, 25) either way; when the two colours
// differ, the rest of the new row is cleared to make both terminals agree.
void AnsiEncoder::WrapAtBottom(std::uint8_t glyph) {
  const std::uint8_t writtenIn = At(kColumns, kRows).attribute;
  SyncColour(glyph == ' ');
  EmitGlyph(glyph);
  if (BlankLook(writtenIn) != BlankLook(termColour_)) out_ += "\x1b[K";
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', termColour_, true});
  At(1, kRows) = Cell{glyph, termColour_, true};
  termColumn_ = column_ = 2;
  termRow_ = row_ = kRows;
  termWrapPending_ = wrapPending_ = false;
}

void AnsiEncoder::EmitGlyph(std::uint8_t glyph) {
  if (utf8_ && glyph >= 0x80) {
    AppendUtf8(out_, Cp437ToUnicode(glyph));
  } else {
    out_ += static_cast<char>(glyph);
  }
}

std::size_t AnsiEncoder::GlyphCost(std::uint8_t glyph) const {
  if (!utf8_ || glyph < 0x80) return 1;
  return Cp437ToUnicode(glyph) < 0x800 ? 2 : 3;
}

bool AnsiEncoder::Looks(const Cell& cell, std::uint8_t glyph, std::uint8_t attribute) const {
  if (!cell.known || cell.glyph != glyph) return false;
  return glyph == ' ' ? BlankLook(cell.attribute) == BlankLook(attribute)
                      : cell.attribute == attribute;
}

// ---- Cursor -----------------------------------------------------------------

bool AnsiEncoder::Rewritable(int from, int to, int row) const {
  if (!termColourKnown_) return false;
  for (int c = from; c < to; ++c) {
    const Cell& cell = cells_[Index(c, row)];
    if (!Looks(cell, cell.glyph, termColour_)) return false;
  }
  return true;
}

// The shortest way along one row with the terminal's cursor not in a pending
// wrap: a relative move, backspaces, or sending again the cells in between
// when the terminal already shows them in the colour it has.
AnsiEncoder::Path AnsiEncoder::HorizontalPath(int from, int to, int row) const {
  Path path;
  if (from == to) return path;
  if (to < from) {
    const int n = from - to;
    path.bytes = Csi(n, 'D');
    if (static_cast<std::size_t>(n) < path.bytes.size()) {
      path.bytes.assign(static_cast<std::size_t>(n), '\b');
    }
    return path;
  }
  path.bytes = Csi(to - from, 'C');
  std::size_t cost = 0;
  for (int c = from; c < to; ++c) cost += GlyphCost(cells_[Index(c, row)].glyph);
  if (cost < path.bytes.size() && Rewritable(from, to, row)) {
    path.bytes.clear();
    for (int c = from; c < to; ++c) {
      const std::uint8_t g = cells_[Index(c, row)].glyph;
      if (utf8_ && g >= 0x80) {
        AppendUtf8(path.bytes, Cp437ToUnicode(g));
      } else {
        path.bytes += static_cast<char>(g);
      }
    }
    path.rewriteFrom = from;
    path.rewriteTo = to;
  }
  return path;
}

void AnsiEncoder::SyncCursor(bool visualOnly) {
  if (!cursorKnown_) return;
  MoveTerminal(column_, row_, visualOnly);
}

void AnsiEncoder::MoveTerminal(int column, int row, bool visualOnly) {
  if (termCursorKnown_ && termColumn_ == column && termRow_ == row &&
      (!termWrapPending_ || visualOnly)) {
    return;
  }
  Path best{CursorPosition(column, row)};
  auto consider = [&best](std::string prefix, Path tail) {
    if (prefix.size() + tail.bytes.size() < best.bytes.size()) {
      prefix += tail.bytes;
      tail.bytes = std::move(prefix);
      best = std::move(tail);
    }
  };
  if (termCursorKnown_) {
    // After column 80 is written, some terminals are still on that row and
    // some on the next: only an absolute move is sure of where it ends.
    if (!termWrapPending_) {
      if (row == termRow_) consider("\r", HorizontalPath(1, column, row));
      if (row == termRow_ + 1) consider("\r\n", HorizontalPath(1, column, row));
      std::string vertical;
      if (row < termRow_) vertical = Csi(termRow_ - row, 'A');
      if (row > termRow_) vertical = Csi(row - termRow_, 'B');
      consider(vertical, HorizontalPath(termColumn_, column, row));
    }
  }
  out_ += best.bytes;
  // Cells sent again on the way now carry the terminal's colour exactly.
  for (int c = best.rewriteFrom; c < best.rewriteTo; ++c) At(c, row).attribute = termColour_;
  termColumn_ = column;
  termRow_ = row;
  termWrapPending_ = false;
  termCursorKnown_ = true;
}

// ---- Colour -----------------------------------------------------------------

void AnsiEncoder::SyncColour(bool blank) {
  const std::uint8_t want = colour_;
  if (termColourKnown_ &&
      (blank ? BlankLook(termColour_) == BlankLook(want) : termColour_ == want)) {
    return;
  }
  ColourChange best = FromReset(want, blank);
  if (termColourKnown_) {
    // Only switching parts on and changing colours: bright and blink can be
    // turned off only by a reset.
    const std::uint8_t have = termColour_;
    const bool needsOff =
        (!blank && (have & kBright) && !(want & kBright)) || ((have & kBlink) && !(want & kBlink));
    if (!needsOff) {
      ColourChange change;
      if (!blank) {
        if (!(have & kBright) && (want & kBright)) AddParameter(change.parameters, "1");
        if (Foreground(have) != Foreground(want)) AddForeground(change.parameters, want);
      }
      if (!(have & kBlink) && (want & kBlink)) AddParameter(change.parameters, "5");
      if (Background(have) != Background(want)) AddBackground(change.parameters, want);
      change.result = blank ? static_cast<std::uint8_t>((have & 0x0F) | BlankLook(want)) : want;
      if (change.parameters.size() <= best.parameters.size()) best = std::move(change);
    }
  }
  out_ += "\x1b[" + best.parameters + "m";
  termColour_ = best.result;
  termColourKnown_ = true;
}

void AnsiEncoder::MarkUnknown() {
  cursorKnown_ = termCursorKnown_ = false;
  wrapPending_ = termWrapPending_ = false;
  termColourKnown_ = false;
  for (Cell& cell : cells_) cell.known = false;
}

}  // namespace gyr
