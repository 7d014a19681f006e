#include "realhost/RealHost.h"

#include <algorithm>
#include <cctype>

#include "ansi/LineEditor.h"
#include "bbs/DisplayFile.h"
#include "bbs/FolderRead.h"
#include "bbs/IniFile.h"
#include "bbs/LogFile.h"
#include "realhost/ControlColours.h"
#include "realhost/ProcessEntropy.h"
#include "realhost/WaitUpkeep.h"

namespace gyr {
namespace {

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr std::size_t kFlushAbove = 32 * 1024;  // bounds the buffer of a long drawing
constexpr std::uint8_t kNoticeColour = 0x0E;
constexpr std::uint8_t kPromptColour = 0x07;
constexpr int kNoticeRow = 24;
constexpr std::size_t kRowWidth = 79;  // row 24 never reaches column 80
// The time-limit warnings: five minutes before the end, then one minute before.
constexpr std::int64_t kTimeWarningsMs[] = {5 * 60'000, 60'000};

bool Printable(int key) { return (key >= 0x20 && key <= 0x7E) || (key >= 0x80 && key <= 0xFE); }

// A prompt for row 24: printable bytes only, one row at most.
std::string RowText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (out.size() == kRowWidth) break;
    if (Printable(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

// The host's log text of a cut-off as the door's last log line names it.
std::string_view CutOffReasonOf(std::string_view logText) {
  if (logText == "ended by a signal") return "signal";
  if (logText == "caller idle too long") return "idle";
  if (logText == "time limit reached") return "time limit";
  return "hang-up";
}

}  // namespace

RealHost::RealHost(std::unique_ptr<Connection> connection, RealHostOptions options,
                   std::unique_ptr<HostClock> clock)
    : connection_(std::move(connection)),
      options_(std::move(options)),
      clock_(std::move(clock)),
      encoder_(options_.utf8),
      decoder_(options_.utf8) {
  lastKeyMs_ = clock_->MonotonicMs();
  if (options_.secondsLeft >= 0) deadlineMs_ = lastKeyMs_ + options_.secondsLeft * 1000;
}

RealHost::~RealHost() { Finish(); }

void RealHost::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!PlainCaller()) encoder_.ResetColours();
  const std::string bytes = encoder_.Take();
  if (!gone_ && !bytes.empty()) {
    // The visit is over: a caller who takes nothing holds the door no longer.
    connection_->SetWriteLimits(kLastWriteMs, kLastWriteMs);
    if (!connection_->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) {
      gone_ = true;
    }
  }
}

void RealHost::WaitForGoodbyeToShow() {
  // Finish writes the last output whole, so it has left for the caller when
  // the wait begins; the wait gives a host that clears the screen once the
  // door ends the time to show it, and the caller the time to read it.
  Finish();
  if (options_.fast || gone_ || callerGone_) return;
  const std::int64_t end = clock_->MonotonicMs() + kGoodbyeWaitMs;
  for (;;) {
    const std::int64_t left = end - clock_->MonotonicMs();
    if (left <= 0 || inputEnded_) return;
    if (options_.hangUpSignalled && options_.hangUpSignalled()) return;
    // Keys typed now are dropped; the caller hanging up ends the wait.
    std::uint8_t buffer[256];
    const int slice = static_cast<int>(std::min<std::int64_t>(left, kLongestWaitMs));
    if (connection_->Read(buffer, sizeof buffer, slice) < 0) return;
  }
}

// ---- Output -----------------------------------------------------------------

void RealHost::Output(std::uint8_t byte) {
  // A caller without ANSI, on the way out, gets plain text: no colour, no
  // cursor, nothing its terminal would show as "←[0m".
  if (PlainCaller()) {
    encoder_.PutPlain(byte);
  } else {
    encoder_.Put(byte);
    // The door's screens leave row 24 to the host: a clear takes the time
    // warning with it, so it goes back at once.
    if (byte == 0x0C && !timeNotice_.empty()) ReturnTo(WriteRow24(timeNotice_, kNoticeColour));
  }
  if (encoder_.PendingBytes() > kFlushAbove) Flush();
}

void RealHost::PutChar(std::uint8_t character) { Output(character); }

void RealHost::PutString(std::string_view text) {
  for (const char c : text) Output(static_cast<std::uint8_t>(c));
}

void RealHost::PrintFormattedText(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (const auto colour = ControlColour(byte)) {
      encoder_.SetColour(*colour);
    } else {
      Output(byte);  // the encoder turns "\n" into CR LF and 0x0C into a clear
    }
  }
}

bool RealHost::Flush() {
  CheckSignal();
  if (!encoder_.HasOutput()) return false;
  const std::string bytes = encoder_.Take();
  if (gone_ || bytes.empty()) return false;
  connection_->SetWriteLimits(kWriteStallMs, WriteTimeLeftMs());
  if (!connection_->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) {
    gone_ = true;
    callerGone_ = true;
    if (!hungUp_) {
      HangUp(connection_->WriteStalled() ? "caller stopped reading"
                                         : "connection lost while sending");
    }
  }
  return true;
}

int RealHost::WriteTimeLeftMs() const {
  // A send that waits is bounded by the limits a wait for keys would meet
  // too; a moment past them lets the goodbye line go to a caller who reads.
  const std::int64_t now = clock_->MonotonicMs();
  std::optional<std::int64_t> end = deadlineMs_;
  if (options_.idleSeconds > 0) {
    const std::int64_t idleEnd =
        lastKeyMs_ + static_cast<std::int64_t>(options_.idleSeconds) * 1000;
    end = end ? std::min(*end, idleEnd) : idleEnd;
  }
  if (!end) return -1;
  constexpr std::int64_t kDayMs = 86'400'000;
  return static_cast<int>(std::clamp<std::int64_t>(*end - now, kLastWriteMs, kDayMs));
}

// ---- Input ------------------------------------------------------------------

void RealHost::ReadInput(int timeoutMs) {
  if (inputEnded_) {
    // Keys that came before the end of input are still the door's to read
    // (a script on a pipe); once they are used up the caller is gone.
    if (!decoder_.HasKey()) HangUp("caller hung up");
    if (timeoutMs > 0) clock_->SleepMicroseconds(timeoutMs * 1000);
    return;
  }
  // The start of a key's sequence waits a little for its rest, no longer.
  if (decoder_.Holding()) {
    const std::int64_t left = heldSinceMs_ + kSequenceHoldMs - clock_->MonotonicMs();
    timeoutMs = static_cast<int>(std::clamp<std::int64_t>(left, 0, timeoutMs));
  }
  std::uint8_t buffer[256];
  const int count = connection_->Read(buffer, sizeof buffer, timeoutMs);
  if (count < 0) {
    // A connection also gives up when a hang-up signal has come: then the
    // host ended the visit, and the log says so rather than "hung up".
    CheckSignal();
    inputEnded_ = true;
    callerGone_ = true;
    decoder_.Release();
    if (!decoder_.HasKey()) HangUp("caller hung up");
  }
  if (count > 0) {
    decoder_.Feed(buffer, static_cast<std::size_t>(count));
    if (decoder_.Holding()) heldSinceMs_ = clock_->MonotonicMs();
  }
  if (decoder_.Holding() && clock_->MonotonicMs() - heldSinceMs_ >= kSequenceHoldMs) {
    decoder_.Release();  // nothing more came: a lone ESC, or a cut sequence as it is
  }
}

int RealHost::TakeKey() {
  if (!decoder_.HasKey()) return 0;
  lastKeyMs_ = clock_->MonotonicMs();
  emptyPolls_ = 0;
  idleWarned_ = false;
  settled_ = false;
  if (noticeUp_) {
    noticeUp_ = false;
    // A warning gives way to what row 24 held before it (already clean).
    if (row24Text_.empty() && !timeNotice_.empty()) {
      ReturnTo(WriteRow24(timeNotice_, kNoticeColour));
    } else {
      ReturnTo(WriteRow24(row24Text_, kPromptColour));
    }
  }
  const int key = decoder_.Next();
  // After an ESC the door polls for the rest of a cursor sequence (see
  // kEscWaitPolls); any other key ends such a wait.
  escPollsLeft_ = key == 0x1B ? kEscWaitPolls : 0;
  escWaitOver_ = false;
  escWaitEndMs_ = lastKeyMs_ + kEscWaitMs;
  return key;
}

int RealHost::PollKey() {
  CheckSignal();
  if (escWaitOver_ && escPollsLeft_ > 0 && !decoder_.HasKey()) {
    // The wait after an ESC has had its time on the clock: the door's polls
    // that are left of it get their 0 at once, without a look at the line.
    --escPollsLeft_;
    return 0;
  }
  if (!decoder_.HasKey()) ReadInput(0);
  if (!decoder_.HasKey()) {
    // A poll that has just sent output answers 0 at once: what the caller
    // types in reply to it is not typed ahead, and must not be taken by a
    // door that is emptying the queue before a prompt.
    if (Flush()) {
      emptyPolls_ = 0;
      return 0;
    }
    CheckLimits();
    ReadInput(EmptyPollWaitMs());
    CheckSignal();
  }
  return TakeKey();
}

int RealHost::EmptyPollWaitMs() {
  // The door's polls only tell the host what it is waiting for: a lone ESC
  // and the start of a cursor sequence look alike until the next byte, so
  // after an ESC the door's polls wait for that byte until kEscWaitMs have
  // gone; any other wait for a key may as well sleep on the line until a
  // byte comes, which costs nothing while the caller thinks.
  if (escPollsLeft_ > 0) {
    --escPollsLeft_;
    const std::int64_t left = escWaitEndMs_ - clock_->MonotonicMs();
    if (left <= 0) escWaitOver_ = true;
    return static_cast<int>(std::max<std::int64_t>(0, left));
  }
  if (emptyPolls_ < kPromptPolls) {
    ++emptyPolls_;
    return 0;
  }
  BeforeLongWait();
  return MsUntilDue();
}

void RealHost::BeforeLongWait() {
  if (settled_) return;
  settled_ = true;
  // Done while the caller thinks, so that neither costs the caller a wait:
  // the first exception of a process prepares the unwinder's tables, which
  // would otherwise delay the hang-up that ends the visit; and what the
  // drawing before this wait freed goes back to the system rather than
  // staying with every idle door.
  if (!unwinderWarm_) {
    unwinderWarm_ = true;
    WarmUnwinder();
  }
  ReturnFreedMemory();
}

int RealHost::MsUntilDue() {
  const std::int64_t now = clock_->MonotonicMs();
  std::int64_t wait = kLongestWaitMs;
  if (deadlineMs_) {
    wait = std::min(wait, *deadlineMs_ - now);
    if (timeWarnings_ < static_cast<int>(std::size(kTimeWarningsMs))) {
      wait = std::min(wait, *deadlineMs_ - kTimeWarningsMs[timeWarnings_] - now);
    }
  }
  if (options_.idleSeconds > 0) {
    const std::int64_t limit = static_cast<std::int64_t>(options_.idleSeconds) * 1000;
    const std::int64_t due = idleWarned_ ? limit : limit - kIdleWarningMs;
    wait = std::min(wait, lastKeyMs_ + due - now);
  }
  return static_cast<int>(std::max<std::int64_t>(0, wait));
}

int RealHost::WaitKey() {
  for (;;) {
    CheckSignal();
    if (decoder_.HasKey()) return TakeKey();
    Flush();
    CheckLimits();
    BeforeLongWait();
    ReadInput(MsUntilDue());
  }
}

std::string RealHost::InputLine(int maxLength, LetterCase letters) {
  LineEditor editor({static_cast<std::size_t>(std::max(maxLength, 0)), true,
                     letters == LetterCase::Upper, false});
  for (;;) {
    const bool entered = editor.Key(static_cast<std::uint8_t>(WaitKey()));
    PutString(editor.TakeEcho());
    if (entered) return editor.Text();
    if (editor.Sequence().Inside()) SkipEscapeSequence(editor.Sequence());
  }
}

void RealHost::SkipEscapeSequence(EscapeSkip& sequence) {
  // The rest of a cursor key's sequence comes with it or within a moment;
  // a key that does not go on with it stays the door's.
  while (sequence.Inside()) {
    for (int tries = 0; tries < 4 && !decoder_.HasKey(); ++tries) ReadInput(kQuietPollMs);
    if (!decoder_.HasKey() || !sequence.Skips(static_cast<std::uint8_t>(decoder_.Peek()))) {
      sequence.End();
      return;
    }
    decoder_.Next();
  }
}

bool RealHost::AskYesNo(bool yesByDefault) {
  PutString(yesByDefault ? "[Y/n] " : "[y/N] ");
  bool yes = yesByDefault;
  for (;;) {
    const int key = WaitKey();
    if (key == 'Y' || key == 'y') {
      yes = true;
    } else if (key == 'N' || key == 'n') {
      yes = false;
    } else if (key != '\r') {
      continue;
    }
    break;
  }
  PutString(yes ? "Yes" : "No");
  return yes;
}

void RealHost::Pause(std::uint32_t milliseconds) {
  Flush();
  if (options_.fast || milliseconds == 0) return;
  // Waits on the input rather than sleeping, so a hang-up is noticed; keys
  // typed meanwhile stay queued for the door.
  const std::int64_t end = clock_->MonotonicMs() + milliseconds;
  for (;;) {
    CheckSignal();
    const std::int64_t left = end - clock_->MonotonicMs();
    if (left <= 0) return;
    ReadInput(static_cast<int>(std::min<std::int64_t>(left, kLongestWaitMs)));
  }
}

// ---- Limits and hanging up --------------------------------------------------

void RealHost::CheckSignal() {
  if (!hungUp_ && options_.hangUpSignalled && options_.hangUpSignalled()) {
    callerGone_ = true;
    // Hosts send SIGHUP when the caller's line drops; any other signal
    // asks the door to stop.
    HangUp(options_.signalWasHangUp && options_.signalWasHangUp() ? "caller hung up (SIGHUP)"
                                                                  : "ended by a signal");
  }
}

void RealHost::CheckLimits() {
  const std::int64_t now = clock_->MonotonicMs();
  if (deadlineMs_ && now >= *deadlineMs_) {
    EndVisit("Your time for this call is used up. Goodbye!", "time limit reached");
  }
  if (deadlineMs_) WarnOfTimeLimit(*deadlineMs_ - now);
  if (options_.idleSeconds <= 0) return;
  const std::int64_t limit = static_cast<std::int64_t>(options_.idleSeconds) * 1000;
  const std::int64_t idle = now - lastKeyMs_;
  if (idle >= limit) EndVisit("No key pressed for too long. Goodbye!", "caller idle too long");
  if (!idleWarned_ && idle >= limit - kIdleWarningMs) {
    idleWarned_ = true;
    const std::int64_t seconds = (limit - idle + 999) / 1000;
    ShowNotice("Are you still there? Press a key, or Gyrandor ends in " + std::to_string(seconds) +
               " seconds.");
  }
}

void RealHost::WarnOfTimeLimit(std::int64_t leftMs) {
  // A call that starts with less time left than a warning's is told at once
  // how much it has.
  bool due = false;
  while (timeWarnings_ < static_cast<int>(std::size(kTimeWarningsMs)) &&
         leftMs <= kTimeWarningsMs[timeWarnings_]) {
    ++timeWarnings_;
    due = true;
  }
  if (!due) return;
  if (titleUp_) {
    timeWarningHeld_ = true;
    return;
  }
  ShowTimeNotice(leftMs);
}

void RealHost::ShowTimeNotice(std::int64_t leftMs) {
  const std::int64_t minutes = (leftMs + 59'999) / 60'000;
  timeNotice_ = RowText("Your time for this call ends in " + std::to_string(minutes) +
                        (minutes == 1 ? " minute." : " minutes."));
  // It outlasts the next key, unless it covers a pause's prompt: the key
  // brings the prompt back, and the warning returns when the pause is over.
  noticeUp_ = !row24Text_.empty();
  ShowOnRow24(timeNotice_, kNoticeColour);
  Flush();
}

void RealHost::ShowNotice(std::string_view text) {
  noticeUp_ = true;
  ShowOnRow24(text, kNoticeColour);
  Flush();
}

RealHost::DoorPlace RealHost::WriteRow24(std::string_view text, std::uint8_t colour) {
  const DoorPlace place{encoder_.CursorKnown(), encoder_.Column(), encoder_.Row(),
                        encoder_.Colour()};
  if (!place.known) encoder_.SaveCursor();
  encoder_.MoveCursor(1, kNoticeRow);
  encoder_.SetColour(colour);
  for (const char c : text) encoder_.Put(static_cast<std::uint8_t>(c));
  encoder_.ClearToEol();
  return place;
}

void RealHost::ReturnTo(const DoorPlace& place) {
  if (place.known) {
    encoder_.MoveCursor(place.column, place.row);
  } else {
    encoder_.RestoreCursor();
  }
  encoder_.SetColour(place.colour);
}

void RealHost::ShowOnRow24(std::string_view text, std::uint8_t colour) {
  ReturnTo(WriteRow24(RowText(text), colour));
}

void RealHost::EndVisit(std::string_view message, std::string_view logText) {
  ShowOnRow24(message, kNoticeColour);
  Flush();
  HangUp(logText);
}

void RealHost::HangUp(std::string_view logText) {
  if (!hungUp_) {
    hungUp_ = true;
    cutOffReason_ = CutOffReasonOf(logText);
    WriteLog("Gyrandor host: " + std::string(logText));
    if (hangUpHandler_) hangUpHandler_();
  }
  ExitToHost();
}

// ---- Services ---------------------------------------------------------------

std::string RealHost::LogPath() const {
  return LogFilePath(Variables().systemPath, options_.logPath);
}

void RealHost::WriteLog(std::string_view text) {
  if (!AppendLogLine(LogPath(), Variables().nodeNumber, text,
                     static_cast<std::time_t>(clock_->WallSeconds())) &&
      unlogged_.size() < kUnloggedKept) {
    // A save that failed says what it lost only here: it must not be lost too.
    unlogged_.emplace_back(text);
  }
}

bool RealHost::ShowDisplayFile(std::string_view name, std::string_view /*argument*/) {
  // The first display file is the title, whose pause follows (see WaitForEnter).
  if (!titleDone_) titleUp_ = true;
  std::string refusal;
  const auto bytes = ReadDisplayFile(Variables().systemPath, name,
                                     ShowsAnsi(TerminalFlags(Variables())), &refusal);
  if (!refusal.empty()) WriteLog("Gyrandor host: " + refusal);
  if (!bytes) return false;
  encoder_.PutRaw(*bytes);
  return true;
}

void RealHost::WaitForEnter(std::string_view prompt) {
  // The prompt stays on row 24, the cursor after it, until Enter comes. It
  // takes the row from a time warning given before; one given during the
  // wait stays after it.
  timeNotice_.clear();
  row24Text_ = RowText(prompt.empty() ? std::string_view("Press [ENTER] to continue") : prompt);
  const DoorPlace place = WriteRow24(row24Text_, kPromptColour);
  while (WaitKey() != '\r') {
  }
  row24Text_.clear();
  encoder_.MoveCursor(1, kNoticeRow);
  encoder_.SetColour(kPromptColour);
  encoder_.ClearToEol();
  ReturnTo(place);
  if (titleUp_) {
    // The title's pause is over: a warning that came due meanwhile is shown now.
    titleUp_ = false;
    titleDone_ = true;
    if (timeWarningHeld_ && deadlineMs_) {
      timeWarningHeld_ = false;
      ShowTimeNotice(std::max<std::int64_t>(0, *deadlineMs_ - clock_->MonotonicMs()));
    }
  } else if (!timeNotice_.empty()) {
    ReturnTo(WriteRow24(timeNotice_, kNoticeColour));
  }
}

// The real host has no local keyboard of its own: its local game is the
// caller's terminal, whose keys come in as the caller's.
void RealHost::SetLocalKeyHandler(LocalKeyHandler /*handler*/) {}

void RealHost::SetHangUpHandler(HangUpHandler handler) { hangUpHandler_ = std::move(handler); }

void RealHost::SeedRandom(std::uint32_t seed) {
  // --seed is used as it is, so that a game can be played again exactly.
  random_.Seed(options_.seed ? *options_.seed
                             : MixSeed(seed, Variables().nodeNumber, options_.seedMix));
}

std::optional<std::string> RealHost::ReadIniKey(const std::string& path, std::string_view key) {
  int error = 0;
  std::optional<std::string> value = FindIniValue(path, key, &error);
  // Every key reads the file again: the sysop hears of a refused one once.
  if (IsRefusal(error) && refusedIniPath_ != path) {
    refusedIniPath_ = path;
    WriteLog("Gyrandor host: " + BaseName(path) + " is not read: " + ReadRefusalText(error) +
             "; the defaults are used");
  }
  return value;
}

}  // namespace gyr
