/*
 * Plays the host's part for a door under test, with no real terminal, keyboard or clock. Output
 * goes through Emit or PrintFormattedText to the virtual screen and to a byte record, while input
 * comes from a script of steps that PollKey and WaitKey take from the front. Pauses only advance
 * the clock, and requests to the host are noted as event lines in the order they happen. A
 * hang-up, scripted or caused by a script that has run out, leaves through ExitToHost as a
 * DoorExit exception, so the test driving the door has to expect it.
 */
#include "support/TestHost.h"

#include <algorithm>
#include <cctype>

#include "ansi/Cp437.h"
#include "bbs/DisplayFile.h"
#include "bbs/IniFile.h"
#include "realhost/ControlColours.h"

namespace gyr::testing {

// ---- VirtualScreen ---------------------------------------------------------

void VirtualScreen::Put(std::uint8_t byte) {
  switch (byte) {
    case '\r':
      column_ = 1;
      wrapPending_ = false;
      return;
    case '\n':
      wrapPending_ = false;
      if (row_ == kRows)
        Scroll();
      else
        ++row_;
      return;
    case '\b':
      wrapPending_ = false;
      if (column_ > 1) --column_;
      return;
    case '\t':
      wrapPending_ = false;
      // Tab stops are at columns 1, 9, 17 and so on: column 8 goes to 9, and 9 goes to 17. From 73
      // on the sum is 81, which is cut to the last column.
      column_ = std::min(kColumns, ((column_ - 1) / 8 + 1) * 8 + 1);
      return;
    default:
      break;
  }
  if (byte < 0x20) return;  // other control bytes show nothing
  // A glyph in column 80 leaves the cursor there with the wrap pending, so a full row followed by
  // CR LF moves down one row and not two.
  if (wrapPending_) {
    NewLine();
  }
  cells_[Index(column_, row_)] = Cell{byte, attribute_};
  if (column_ == kColumns) {
    wrapPending_ = true;  // as a real terminal: the wrap waits for the next glyph
  } else {
    ++column_;
  }
}

void VirtualScreen::NewLine() {
  column_ = 1;
  wrapPending_ = false;
  if (row_ == kRows)
    Scroll();
  else
    ++row_;
}

void VirtualScreen::Scroll() {
  // Rows 2 to 25 move up by one. Copying forwards is sound here, although the ranges overlap,
  // because the destination starts before the source.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attribute_});
}

void VirtualScreen::Clear() {
  cells_.fill(Cell{' ', attribute_});
  column_ = 1;
  row_ = 1;
  wrapPending_ = false;
}

void VirtualScreen::ClearToEol() {
  for (int c = column_; c <= kColumns; ++c) cells_[Index(c, row_)] = Cell{' ', attribute_};
  wrapPending_ = false;
}

void VirtualScreen::Move(int column, int row) {
  // Clamping keeps the cursor on the grid, which the unchecked Index relies on.
  column_ = std::clamp(column, 1, kColumns);
  row_ = std::clamp(row, 1, kRows);
  wrapPending_ = false;
}

std::string VirtualScreen::Text(int row, int first, int last) const {
  std::string out;
  for (int c = first; c <= last; ++c) out += static_cast<char>(At(c, row).glyph);
  return out;
}

std::string VirtualScreen::Utf8(int row, int first, int last) const {
  return Cp437ToUtf8(Text(row, first, last));
}

std::string VirtualScreen::Dump() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    std::string line = Utf8(r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (r < 10) out += ' ';
    out += std::to_string(r);
    out += '|';
    out += line;
    out += '\n';
  }
  return out;
}

// ---- TestHost --------------------------------------------------------------

TestHost::TestHost() {
  SetSystemPath("./");
  SetCaller("Test Caller");
}

void TestHost::SetSystemPath(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  Variables().systemPath = std::move(path);
}

void TestHost::SetCaller(std::string_view name, std::uint32_t terminalFlags) {
  SetUserName(Variables(), name);
  SetTerminalFlags(Variables(), terminalFlags);
}

void TestHost::QueueKeys(std::string_view bytes) {
  for (unsigned char c : bytes) QueueKey(c);
}
// The mask keeps a scripted byte in 0 to 255. A queued 0 looks to a caller of PollKey just like an
// empty poll.
void TestHost::QueueKey(int byte) { script_.push_back({StepKind::Byte, byte & 0xFF}); }
void TestHost::QueueLocalKey(std::uint16_t code) { script_.push_back({StepKind::LocalKey, code}); }
void TestHost::QueueEmptyPolls(int count) {
  // A step with count 0 must not get in: PollKey decrements before it compares with 0, so such a
  // step would go to -1 and stay at the front.
  if (count > 0) script_.push_back({StepKind::EmptyPolls, count});
}
void TestHost::QueueHangUp() { script_.push_back({StepKind::HangUp, 0}); }

bool TestHost::PressLocalKey(std::uint16_t code) {
  return localKeyHandler_ && localKeyHandler_(code);
}

void TestHost::HangUp() {
  Record("hangup");
  // The handler runs first, while the host is still usable, since the next call throws. That call
  // is qualified so that it does not dispatch to an override in a derived class.
  if (hangUpHandler_) hangUpHandler_();
  TestHost::ExitToHost();
}

std::vector<std::uint32_t> TestHost::Pauses() const {
  std::vector<std::uint32_t> out;
  for (const auto& e : events_) {
    // Matches only at the start of the event, so a log line that mentions a pause is not counted;
    // "pause 1500" gives 1500.
    if (e.rfind("pause ", 0) == 0)
      out.push_back(static_cast<std::uint32_t>(std::stoul(e.substr(6))));
  }
  return out;
}

int TestHost::CountEvents(std::string_view event) const {
  // Compares whole event lines: "pause" does not count "pause 1500".
  return static_cast<int>(std::count(events_.begin(), events_.end(), event));
}

void TestHost::Emit(std::uint8_t byte) {
  output_ += static_cast<char>(byte);
  // The bell stays in the byte record but becomes an event instead of reaching the screen.
  if (byte == 7) {
    Record("bell");
    return;
  }
  screen_.Put(byte);
}

void TestHost::PutChar(std::uint8_t character) { Emit(character); }

void TestHost::PutString(std::string_view text) {
  for (unsigned char c : text) Emit(c);
}

void TestHost::PrintFormattedText(std::string_view text) {
  for (unsigned char c : text) {
    // Colour codes are tested first and change only the attribute, leaving no byte in the output.
    // A newline here also returns to column 1, unlike '\n' given to Put, which keeps the column.
    if (const auto colour = ControlColour(c)) {
      screen_.SetAttribute(*colour);
    } else if (c == '\n') {
      output_ += "\r\n";
      screen_.NewLine();
    } else if (c == 0x0C) {
      Record("clear");
      screen_.Clear();
    } else {
      Emit(c);
    }
  }
}

void TestHost::SetColour(std::uint8_t attribute) { screen_.SetAttribute(attribute); }
void TestHost::MoveCursor(int column, int row) { screen_.Move(column, row); }
void TestHost::ClearToEol() { screen_.ClearToEol(); }

int TestHost::PollKey() {
  // One call uses up at most one step: each case returns or, for a hang-up, throws.
  ++polls_;
  while (!script_.empty()) {
    Step& step = script_.front();
    switch (step.kind) {
      case StepKind::Byte: {
        const int byte = step.value;
        script_.pop_front();
        return byte;
      }
      case StepKind::LocalKey: {
        // The code is copied out and the step removed before the handler runs, because step refers
        // into the queue and the handler may leave by an exception.
        const auto code = static_cast<std::uint16_t>(step.value);
        script_.pop_front();
        PressLocalKey(code);
        return 0;
      }
      case StepKind::EmptyPolls:
        if (--step.value == 0) script_.pop_front();
        return 0;
      case StepKind::HangUp:
        script_.pop_front();
        HangUp();
    }
  }
  // Ends a door that polls forever. The first 20,000 polls on an empty script answer 0 and the
  // next one hangs up; the count is not reset when more keys are queued later.
  if (++emptyPollsAtEnd_ > kEmptyPollsBeforeHangUp) HangUp();
  return 0;
}

int TestHost::WaitKey() {
  // Waiting skips empty polls; a local key goes to its handler as it would
  // while the host waits.
  for (;;) {
    // With nothing left to wait for, the caller is taken to have hung up at once, so a test cannot
    // block here.
    if (script_.empty()) HangUp();
    const Step step = script_.front();
    script_.pop_front();
    switch (step.kind) {
      case StepKind::Byte:
        return step.value;
      case StepKind::LocalKey:
        PressLocalKey(static_cast<std::uint16_t>(step.value));
        break;
      // The whole step is dropped whatever its count, as waiting has no empty answer to give.
      case StepKind::EmptyPolls:
        break;
      case StepKind::HangUp:
        HangUp();
    }
  }
}

std::string TestHost::InputLine(int maxLength, LetterCase letters) {
  std::string line;
  for (;;) {
    const int key = WaitKey();
    if (key == '\r') break;
    // With an empty line, backspace and DEL fall through to the next test, which drops them, so
    // the echo never erases what stood before the input. With maxLength 2 and upper case, the keys
    // a, b, backspace, c, Enter give "AC".
    if ((key == '\b' || key == 0x7F) && !line.empty()) {
      line.pop_back();
      PutString("\b \b");
      continue;
    }
    if (key < 0x20 || key == 0x7F || static_cast<int>(line.size()) >= maxLength) continue;
    char c = static_cast<char>(key);
    if (letters == LetterCase::Upper && key < 0x80)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    line += c;
    PutChar(static_cast<std::uint8_t>(c));
  }
  Record("input " + line);
  return line;
}

bool TestHost::AskYesNo(bool yesByDefault) {
  for (;;) {
    const int key = WaitKey();
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
    if (key == '\r') return yesByDefault;
  }
}

void TestHost::Pause(std::uint32_t milliseconds) {
  // No real time passes. Milliseconds add up here and Time divides the sum, so two pauses of 600
  // ms move it on by one second.
  clockMs_ += milliseconds;
  Record("pause " + std::to_string(milliseconds));
}

void TestHost::WriteLog(std::string_view text) {
  log_.emplace_back(text);
  Record("log " + std::string(text));
}

bool TestHost::ShowDisplayFile(std::string_view name, std::string_view /*argument*/) {
  Record("display " + std::string(name));
  // The request is recorded even when the file is not found. Its bytes go to the output record
  // only, so the virtual screen and cursor stay as they were.
  const auto bytes = ReadDisplayFile(Variables().systemPath, name, true);
  if (!bytes) return false;
  output_ += *bytes;
  return true;
}

void TestHost::WaitForEnter(std::string_view prompt) {
  std::string line = "wait-enter";  // appended: GCC 12 wrongly warns of " " + std::string
  if (!prompt.empty()) {
    line += ' ';
    line += prompt;
  }
  Record(line);
  // The pause: a prompt on row 24, Enter to go on, then everything as it was.
  const int column = screen_.Column();
  const int row = screen_.Row();
  const std::uint8_t attribute = screen_.Attribute();
  screen_.Move(1, 24);
  screen_.SetAttribute(0x07);
  PutString(prompt.empty() ? std::string_view("Press [ENTER] to continue") : prompt);
  // If the script runs out here, WaitKey throws and the cursor and colour below are not restored.
  while (WaitKey() != '\r') {
  }
  screen_.Move(1, 24);
  screen_.SetAttribute(0x07);
  screen_.ClearToEol();
  screen_.Move(column, row);
  screen_.SetAttribute(attribute);
}

void TestHost::AfterTitle() { Record("after-title"); }

void TestHost::SetLocalKeyHandler(LocalKeyHandler handler) {
  // Recorded before the move, since a moved-from handler no longer tells whether one was given; an
  // empty handler counts as removal.
  Record(std::string(handler ? "install" : "remove") + " local-key");
  localKeyHandler_ = std::move(handler);
}

void TestHost::SetHangUpHandler(HangUpHandler handler) {
  Record(std::string(handler ? "install" : "remove") + " hang-up");
  hangUpHandler_ = std::move(handler);
}

std::optional<std::string> TestHost::ReadIniKey(const std::string& path, std::string_view key) {
  return FindIniValue(path, key);
}

std::uint32_t TestHost::Time() { return kStartTime + static_cast<std::uint32_t>(clockMs_ / 1000); }
int TestHost::Random() { return random_.Next(); }
void TestHost::SeedRandom(std::uint32_t seed) { random_.Seed(seed); }

void TestHost::ExitToHost() {
  Record("exit");
  // Unwinds the door's stack back to the test, which stands in for the process ending.
  throw DoorExit{};
}

}  // namespace gyr::testing
