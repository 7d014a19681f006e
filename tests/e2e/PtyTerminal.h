// Runs a program in a pseudo-terminal and watches its screen through libvterm.
//
// The program gets an 80x25 terminal (TERM=xterm) as its controlling
// terminal, exactly as a BBS host that runs a door over standard I/O gives
// it one: in the normal cooked mode, so the program has to set it up itself.
// Everything it writes is read without blocking and fed to libvterm, an
// outside terminal emulator, so the tests see what a caller's terminal would
// show rather than what our own encoder believes it sent.
//
// In the CP437 mode the program's bytes are taken as CP437 and turned into
// UTF-8 before libvterm sees them, as a CP437 terminal would show them; in
// the UTF-8 mode they go to libvterm unchanged.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestHost.h"

struct VTerm;
struct VTermScreen;

namespace gyr::e2e {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

enum class Charset { Cp437, Utf8 };

// One cell as libvterm holds it.
struct TermCell {
  char32_t glyph = U' ';
  int foreground = 7;  // PC colour 0-15, brightness folded in
  int background = 0;  // PC colour 0-15; a bright background counts as 8-15
  bool bold = false;
  bool blink = false;

  // The PC attribute byte: background nibble (bit 7 set for blink or a bright
  // background, which a PC shows alike), foreground nibble.
  std::uint8_t Attribute() const;
};

// How the program ended.
struct ExitStatus {
  bool exited = false;  // by exit() or a return from main
  int code = 0;         // its status when exited
  int signal = 0;       // the signal that killed it otherwise
  std::string Describe() const;
};

class PtyTerminal {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // Starts program with arguments (argv[1] on) in a fresh pseudo-terminal;
  // LANG is C.UTF-8 for the UTF-8 mode and C for CP437, or, with bareLocale,
  // no locale variable is set at all, as on a bare machine. Throws
  // std::runtime_error when the terminal or the process cannot be made.
  PtyTerminal(const std::string& program, const std::vector<std::string>& arguments,
              Charset charset, bool bareLocale = false);
  ~PtyTerminal();  // kills the program (by its pid) if it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Keys. Send writes bytes at once; SendPieces writes each piece as its own
  // write, with gap between them, reading the program's output meanwhile.
  void Send(std::string_view bytes);
  void SendPieces(const std::vector<std::string>& pieces, Milliseconds gap);

  // Reads what the program writes for the given time (at least one look).
  void Pump(Milliseconds time);
  // Reads output until condition holds or timeout passes; true if it held.
  bool WaitUntil(const std::function<bool()>& condition, Milliseconds timeout);
  // A text (UTF-8) anywhere on the screen, or on one row.
  bool WaitForText(std::string_view text, Milliseconds timeout = 5s);
  bool WaitForRowText(int row, std::string_view text, Milliseconds timeout = 5s);
  // Reads until nothing new arrives for quiet, or timeout passes; true if quiet.
  bool WaitForQuiet(Milliseconds quiet, Milliseconds timeout = 5s);

  // The screen, columns and rows from 1.
  TermCell At(int column, int row) const;
  // A cell as the unit tests' fixtures describe it: CP437 glyph (0 when CP437
  // has no such character) and PC attribute.
  testing::Cell PcCell(int column, int row) const;
  std::string RowText(int row, int first = 1, int last = kColumns) const;  // UTF-8
  bool Contains(std::string_view text) const;
  // Column where text starts on row, or 0.
  int FindInRow(int row, std::string_view text) const;
  int CursorColumn() const;
  int CursorRow() const;
  // Every row as text, numbered, trailing blanks cut.
  std::string Dump() const;
  // Rows first to last in the fixture format (glyphs, backgrounds, foregrounds).
  std::string DumpCells(int first, int last) const;

  // The caller hangs up: the master side is closed, so the program's
  // terminal reports end of input and the kernel sends it SIGHUP.
  void HangUp();
  // Waits for the program to end, still reading its output while the
  // terminal is open; empty when it did not end in time.
  std::optional<ExitStatus> WaitForExit(Milliseconds timeout);
  bool Running();

  // Every byte the program wrote so far. A message that stands on the screen
  // only for a moment (the door's pauses are cut short with --fast) can
  // still be found here: take a mark, act, and look for the text after it.
  const std::string& Received() const { return received_; }
  std::size_t Mark() const { return received_.size(); }
  bool WaitForOutput(std::size_t mark, std::string_view bytes, Milliseconds timeout = 5s);

 private:
  void ReadAvailable(int waitMs);
  void Feed(const char* bytes, std::size_t size);
  void Reap(bool block);

  Charset charset_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  bool endOfOutput_ = false;
  std::string received_;
  std::string pendingUtf8_;  // an incomplete UTF-8 sequence held back for the next read
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

}  // namespace gyr::e2e
