/*
 * Runs a program in a pseudo-terminal and mirrors its output on a libvterm screen that tests can
 * examine cell by cell. Output passes from master_ through ReadAvailable to Feed, which keeps the
 * raw bytes in received_ and hands libvterm a UTF-8 form; libvterm's replies go back through
 * ForwardReply. No thread reads in the background, so the screen changes only inside calls that
 * read, such as Pump and the Wait methods. Rows and columns count from 1 here and from 0 in
 * libvterm. Reap records the program's end once, in status_.
 */
#include "e2e/PtyTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "ansi/Cp437.h"

namespace gyr::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// ANSI colour index 0-7 (black, red, green, yellow, blue, magenta, cyan,
// white) to the PC colour of the same look.
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

// A PC colour 0-15 for a libvterm colour; fallback for the terminal default.
int PcColour(VTermScreen* screen, VTermColor colour, bool isForeground, int fallback) {
  // libvterm flags a default foreground and a default background separately, so isForeground must
  // tell which side the colour came from, even when reverse video has swapped the two.
  if (isForeground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return fallback;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int index = colour.indexed.idx;
    if (index < 8) return kAnsiToPc[static_cast<std::size_t>(index)];
    // Bright colours are the dark ones plus 8: index 9, bright red, becomes 4 + 8 = 12.
    if (index < 16) return kAnsiToPc[static_cast<std::size_t>(index - 8)] + 8;
    return -1;  // the 256-colour cube: nothing a PC screen has
  }
  // A colour given as RGB: the palette entry it matches exactly.
  for (int index = 0; index < 16; ++index) {
    VTermColor candidate;
    vterm_color_indexed(&candidate, static_cast<uint8_t>(index));
    // The candidate goes through the screen's own palette, so the comparison holds whatever RGB
    // values that palette has.
    vterm_screen_convert_color_to_rgb(screen, &candidate);
    if (candidate.rgb.red == colour.rgb.red && candidate.rgb.green == colour.rgb.green &&
        candidate.rgb.blue == colour.rgb.blue) {
      return index < 8 ? kAnsiToPc[static_cast<std::size_t>(index)]
                       : kAnsiToPc[static_cast<std::size_t>(index - 8)] + 8;
    }
  }
  return -1;
}

void ForwardReply(const char* bytes, std::size_t size, void* user) {
  // The terminal's answers to the program's queries go back to it, as a real
  // terminal's would; a failed write only loses the answer.
  const int master = *static_cast<int*>(user);
  // After HangUp master_ is -1, and replies are dropped.
  while (size > 0 && master >= 0) {
    const ssize_t written = ::write(master, bytes, size);
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Length of a UTF-8 sequence from its lead byte (1 for anything unexpected).
std::size_t Utf8Length(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

std::string Hex(int value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {value >= 0 && value < 16 ? kDigits[value] : '?'};
}

}  // namespace

std::uint8_t TermCell::Attribute() const {
  // A colour with no PC equivalent (-1) counts as 15. Blink takes the top bit of the background
  // half: foreground 14 on background 1 with blink gives 0x9E.
  const int fore = foreground < 0 ? 0x0F : foreground;
  int back = background < 0 ? 0x0F : background;
  if (blink) back |= 0x08;
  return static_cast<std::uint8_t>((back << 4) | fore);
}

std::string ExitStatus::Describe() const {
  if (exited) return "exited with status " + std::to_string(code);
  return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

PtyTerminal::PtyTerminal(const std::string& program, const std::vector<std::string>& arguments,
                         Charset charset, bool bareLocale)
    : charset_(charset) {
  vterm_ = vterm_new(kRows, kColumns);
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  // The callback gets the address of master_, not its value: forkpty has not set it yet, and
  // HangUp changes it later.
  vterm_output_set_callback(vterm_, ForwardReply, &master_);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_reset(screen_, 1);

  std::vector<std::string> argvStrings;
  argvStrings.push_back(program);
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers are taken only once argvStrings is complete, since a growing vector would move
  // its strings and leave them dangling.
  for (std::string& argument : argvStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const char* lang = charset == Charset::Utf8 ? "C.UTF-8" : "C";

  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  const pid_t pid = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid < 0) {
    // The destructor does not run for an object whose constructor throws, so vterm_ is freed here.
    vterm_free(vterm_);
    throw std::runtime_error(std::string("forkpty failed: ") + std::strerror(errno));
  }
  // LC_ALL and LC_CTYPE would override LANG, so the child removes both; with bareLocale it has
  // none of the three. A program that cannot be started shows up as exit status 127.
  if (pid == 0) {
    // The child: only async-signal-safe calls from here to exec.
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    ::setenv("TERM", "xterm", 1);
    if (bareLocale) {
      ::unsetenv("LANG");
    } else {
      ::setenv("LANG", lang, 1);
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_CTYPE");
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  pid_ = pid;
  // ReadAvailable relies on a non-blocking master to read until EAGAIN, and Send on it to notice a
  // full input queue instead of hanging.
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
  // Once status_ is set the pid has been reaped and may belong to another process, so it must not
  // be signalled. Otherwise SIGKILL, which cannot be caught, makes sure the blocking Reap returns.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) ::close(master_);
  master_ = -1;
  vterm_free(vterm_);
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // Sending after HangUp is a mistake in the test and throws, while keys for a program that has
    // ended by itself are silently dropped below.
    if (master_ < 0) throw std::runtime_error("Send after the terminal was closed");
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      ReadAvailable(5);  // the program is busy writing: drain it so it can read
    } else {
      return;  // the program has gone; its keys go nowhere
    }
  }
}

void PtyTerminal::SendPieces(const std::vector<std::string>& pieces, Milliseconds gap) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The gap falls between pieces only, and Pump keeps reading during it, so the program's output
    // does not back up.
    if (i > 0) Pump(gap);
    Send(pieces[i]);
  }
}

void PtyTerminal::Pump(Milliseconds time) {
  const auto deadline = Clock::now() + time;
  do {
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    // The time left is clamped at 0 because poll takes a negative timeout as no limit. The loop
    // body runs at least once, so Pump with zero time still reads what is waiting.
    ReadAvailable(static_cast<int>(std::max<Milliseconds::rep>(left.count(), 0)));
  } while (Clock::now() < deadline);
}

void PtyTerminal::ReadAvailable(int waitMs) {
  if (master_ < 0 || endOfOutput_) {
    // With nothing left to poll, a short sleep keeps the callers' deadline loops from spinning.
    if (waitMs > 0) std::this_thread::sleep_for(Milliseconds(std::min(waitMs, 10)));
    return;
  }
  pollfd request{master_, POLLIN, 0};
  // waitMs limits the wait for the first bytes only; the loop below then takes whatever is there
  // without waiting.
  if (::poll(&request, 1, waitMs) <= 0) return;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t count = ::read(master_, buffer.data(), buffer.size());
    if (count > 0) {
      Feed(buffer.data(), static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    // EAGAIN: all read for now. EIO or 0: every copy of the program's side is
    // closed, so nothing more will come.
    if (count == 0 || errno != EAGAIN) endOfOutput_ = true;
    return;
  }
}

void PtyTerminal::Feed(const char* bytes, std::size_t size) {
  // The bytes are stored before any conversion, so WaitForOutput matches what the program really
  // sent, escape sequences included.
  received_.append(bytes, size);
  std::string text;
  if (charset_ == Charset::Cp437) {
    for (std::size_t i = 0; i < size; ++i) {
      AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(bytes[i])));
    }
  } else {
    // Hold back a sequence cut by the end of this read.
    text = pendingUtf8_;
    text.append(bytes, size);
    pendingUtf8_.clear();
    std::size_t start = text.size();
    // An incomplete sequence has at most three bytes, so looking back three is enough to find its
    // lead byte. Text ending in E2 94 stops at E2, which needs 3 bytes and has 2, so both wait in
    // pendingUtf8_ for the next read. With E2 94 80 nothing is held back. If no lead byte turns
    // up, start stays at the end and all the text goes through.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
      const auto byte = static_cast<unsigned char>(text[text.size() - back]);
      if ((byte & 0xC0) != 0x80) {
        start = text.size() - back;
        break;
      }
    }
    if (start < text.size() &&
        Utf8Length(static_cast<unsigned char>(text[start])) > text.size() - start) {
      pendingUtf8_ = text.substr(start);
      text.resize(start);
    }
  }
  vterm_input_write(vterm_, text.data(), text.size());
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& condition, Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Reading comes before the test, and the test before the deadline, so even a zero timeout
    // checks the condition once against current output.
    ReadAvailable(0);
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    ReadAvailable(20);
  }
}

bool PtyTerminal::WaitForText(std::string_view text, Milliseconds timeout) {
  return WaitUntil([&] { return Contains(text); }, timeout);
}

bool PtyTerminal::WaitForRowText(int row, std::string_view text, Milliseconds timeout) {
  return WaitUntil([&] { return FindInRow(row, text) > 0; }, timeout);
}

bool PtyTerminal::WaitForOutput(std::size_t mark, std::string_view bytes, Milliseconds timeout) {
  // mark is an offset into received_; bytes that begin before it do not count, which keeps earlier
  // output from satisfying the wait.
  return WaitUntil([&] { return received_.find(bytes, mark) != std::string::npos; }, timeout);
}

bool PtyTerminal::WaitForQuiet(Milliseconds quiet, Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Silence is measured from the call or from the latest new bytes. With quiet 100 ms and the last
  // output 300 ms into the call, this returns true at about 400 ms, provided the timeout is
  // longer.
  auto lastChange = Clock::now();
  std::size_t seen = received_.size();
  while (Clock::now() < deadline) {
    ReadAvailable(10);
    if (received_.size() != seen) {
      seen = received_.size();
      lastChange = Clock::now();
    } else if (Clock::now() - lastChange >= quiet) {
      return true;
    }
  }
  return false;
}

TermCell PtyTerminal::At(int column, int row) const {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  TermCell out;
  // A position outside the screen yields a default TermCell.
  if (vterm_screen_get_cell(screen_, pos, &cell) == 0) return out;
  // libvterm marks a cell never written with 0, which reads as a blank. Combining characters after
  // the first are left out.
  out.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  out.bold = cell.attrs.bold != 0;
  out.blink = cell.attrs.blink != 0;
  VTermColor fore = cell.fg;
  VTermColor back = cell.bg;
  bool foreIsFg = true;
  // Reverse video is resolved here, so callers see the colours as displayed. The fallbacks swap as
  // well: a reversed cell in default colours becomes 0 on 7, attribute 0x70.
  if (cell.attrs.reverse != 0) {
    std::swap(fore, back);
    foreIsFg = false;
  }
  out.foreground = PcColour(screen_, fore, foreIsFg, foreIsFg ? 7 : 0);
  out.background = PcColour(screen_, back, !foreIsFg, foreIsFg ? 0 : 7);
  // Bold on one of the eight dark colours is how many encoders ask for the
  // bright one; libvterm may or may not have folded it into the index.
  if (out.bold && out.foreground >= 0 && out.foreground < 8) out.foreground += 8;
  return out;
}

testing::Cell PtyTerminal::PcCell(int column, int row) const {
  const TermCell cell = At(column, row);
  const auto glyph = UnicodeToCp437(cell.glyph);
  // A glyph that code page 437 lacks becomes 0.
  return testing::Cell{glyph ? *glyph : std::uint8_t{0}, cell.Attribute()};
}

std::string PtyTerminal::RowText(int row, int first, int last) const {
  std::string out;
  for (int column = first; column <= last; ++column) AppendUtf8(out, At(column, row).glyph);
  return out;
}

bool PtyTerminal::Contains(std::string_view text) const {
  for (int row = 1; row <= kRows; ++row) {
    if (FindInRow(row, text) > 0) return true;
  }
  return false;
}

// Returns the column of the first match, or 0 for none. A box-drawing character takes three bytes
// in text but one cell, so a byte offset would give the wrong column. A match does not run on into
// the next row, and empty text matches at column 1.
int PtyTerminal::FindInRow(int row, std::string_view text) const {
  // Columns are cells, so search the row cell by cell.
  std::vector<std::string> cells;
  for (int column = 1; column <= kColumns; ++column) {
    std::string glyph;
    AppendUtf8(glyph, At(column, row).glyph);
    cells.push_back(glyph);
  }
  for (int start = 0; start < kColumns; ++start) {
    std::string_view rest = text;
    int column = start;
    while (!rest.empty() && column < kColumns) {
      const std::string& glyph = cells[static_cast<std::size_t>(column)];
      // When less text is left than the glyph has bytes, substr comes out shorter and the
      // comparison fails as it should.
      if (rest.substr(0, glyph.size()) != glyph) break;
      rest.remove_prefix(glyph.size());
      ++column;
    }
    if (rest.empty()) return start + 1;
  }
  return 0;
}

int PtyTerminal::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

int PtyTerminal::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

std::string PtyTerminal::Dump() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string text = RowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    char number[8];
    std::snprintf(number, sizeof number, "%2d|", row);
    out += number + text + "\n";
  }
  return out;
}

// Gives each row as three aligned lines: glyphs, then background and foreground as one hex digit
// per cell. Attribute 0x1E shows 1 under b and E under f; a blinking background has 8 added.
std::string PtyTerminal::DumpCells(int first, int last) const {
  std::string out;
  for (int row = first; row <= last; ++row) {
    std::string glyphs;
    std::string backs;
    std::string fores;
    for (int column = 1; column <= kColumns; ++column) {
      const TermCell cell = At(column, row);
      AppendUtf8(glyphs, cell.glyph);
      const int attribute = cell.Attribute();
      backs += Hex(attribute >> 4);
      fores += Hex(attribute & 0x0F);
    }
    out += "row " + std::to_string(row) + " from 1\ng " + glyphs + "\nb " + backs + "\nf " + fores +
           "\n";
  }
  return out;
}

// Closing the master is how a lost terminal looks to the program, which gets SIGHUP. pid_ stays,
// so WaitForExit still works afterwards, and the -1 keeps the destructor from closing the
// descriptor twice.
void PtyTerminal::HangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void PtyTerminal::Reap(bool block) {
  // A child can be waited for only once, so a recorded status_ is final.
  if (pid_ <= 0 || status_) return;
  int raw = 0;
  pid_t result = 0;
  do {
    result = ::waitpid(pid_, &raw, block ? 0 : WNOHANG);
  } while (result < 0 && errno == EINTR);
  // Without blocking, waitpid returns 0 while the program still runs, and status_ stays empty.
  if (result != pid_) return;
  ExitStatus status;
  status.exited = WIFEXITED(raw);
  status.code = status.exited ? WEXITSTATUS(raw) : 0;
  status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
  status_ = status;
}

std::optional<ExitStatus> PtyTerminal::WaitForExit(Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Reap(false);
    if (status_) {
      ReadAvailable(0);  // whatever it wrote last
      return status_;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    // Reading while waiting matters: a program blocked on a full terminal buffer would never reach
    // its exit. On a timeout the program is left running.
    ReadAvailable(10);
  }
}

bool PtyTerminal::Running() {
  Reap(false);
  return !status_;
}

}  // namespace gyr::e2e
