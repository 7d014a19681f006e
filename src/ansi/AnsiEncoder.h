// Turns the door's screen operations into ANSI bytes for an 80x25 terminal.
//
// The one place that knows escape sequences. It keeps two states side by side:
// where the door has put the cursor and which colour it has chosen, and what
// the caller's terminal really shows (cursor, colour, the cells of the screen).
// Bytes are sent only when the door's next visible output needs them, and then
// the shortest way, because callers on slow links pay for every byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gyr {

class AnsiEncoder {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // utf8: CP437 glyphs go out as UTF-8 rather than as single bytes.
  explicit AnsiEncoder(bool utf8);

  // A byte from the door: a CP437 glyph, or CR, LF (a new line: CR LF), BS,
  // tab, 7 (the bell) or 0x0C (clear). Other control bytes are dropped, so
  // that nothing the door sends can put the terminal out of step.
  void Put(std::uint8_t byte);
  // A byte for a terminal without ANSI: a glyph, or CR, LF (as CR LF), BS,
  // tab or 7, sent with no colour and no cursor control.
  void PutPlain(std::uint8_t byte);
  void SetColour(std::uint8_t attribute) { colour_ = attribute; }
  void MoveCursor(int column, int row);  // from 1, kept on the screen
  void ClearToEol();
  void ClearScreen();
  // Bytes of an art file, sent as they are (LF alone becomes CR LF). What they
  // do to the screen is not tracked: cursor, colour and cells are unknown
  // until the next MoveCursor, colour change and clear.
  void PutRaw(std::string_view bytes);
  // Puts the terminal's colours back to its own defaults (on the way out).
  void ResetColours();
  // Saves and restores the cursor in the terminal itself, for when its place is unknown.
  void SaveCursor();
  void RestoreCursor();

  // Brings the terminal's cursor to the door's and hands over what to send.
  std::string Take();
  // Bytes are waiting, or the terminal's cursor is not where the door's is:
  // a wait must show the caller the cursor in its place.
  bool HasOutput() const { return !out_.empty() || CursorOutOfStep(); }
  std::size_t PendingBytes() const { return out_.size(); }

  bool CursorKnown() const { return cursorKnown_; }
  int Column() const { return column_; }
  int Row() const { return row_; }
  std::uint8_t Colour() const { return colour_; }

 private:
  struct Cell {
    std::uint8_t glyph = ' ';
    std::uint8_t attribute = 0x07;
    bool known = false;
  };
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  Cell& At(int column, int row) { return cells_[Index(column, row)]; }

  void PutGlyph(std::uint8_t glyph);
  void NewLine();
  void ScrollUp();
  bool TerminalWrapsAtBottom() const;
  void WrapAtBottom(std::uint8_t glyph);
  void EmitGlyph(std::uint8_t glyph);
  std::size_t GlyphCost(std::uint8_t glyph) const;
  bool Looks(const Cell& cell, std::uint8_t glyph, std::uint8_t attribute) const;

  // Bytes that move the terminal's cursor, and the cells they send again.
  struct Path {
    std::string bytes;
    int rewriteFrom = 0;
    int rewriteTo = 0;
  };

  bool CursorOutOfStep() const {
    return cursorKnown_ && !(termCursorKnown_ && termColumn_ == column_ && termRow_ == row_);
  }
  // Terminal cursor to the door's; visualOnly allows a pending wrap at column 80.
  void SyncCursor(bool visualOnly);
  void MoveTerminal(int column, int row, bool visualOnly);
  Path HorizontalPath(int from, int to, int row) const;
  bool Rewritable(int from, int to, int row) const;
  // Terminal colour to the door's; a blank needs only the background.
  void SyncColour(bool blank);
  void MarkUnknown();

  bool utf8_;
  std::string out_;

  // The door's side.
  std::uint8_t colour_ = 0x07;
  int column_ = 1;
  int row_ = 1;
  bool wrapPending_ = false;
  bool cursorKnown_ = false;

  // The terminal's side.
  int termColumn_ = 1;
  int termRow_ = 1;
  bool termWrapPending_ = false;
  bool termCursorKnown_ = false;
  std::uint8_t termColour_ = 0x07;
  bool termColourKnown_ = false;
  std::array<Cell, kColumns * kRows> cells_{};
};

}  // namespace gyr
