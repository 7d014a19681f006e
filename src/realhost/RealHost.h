// The host for a real caller: a terminal, a pipe, a serial line or a telnet
// socket behind a Connection, with ANSI output, line editing, the log, time
// and idle limits, and the hang-up path.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ansi/AnsiEncoder.h"
#include "ansi/EscapeSequence.h"
#include "ansi/KeyDecoder.h"
#include "host/Host.h"
#include "host/Lcg.h"
#include "link/Connection.h"
#include "realhost/HostClock.h"

namespace gyr {

// The terminal flags of a caller whose terminal takes ANSI (colours, cursor).
inline bool ShowsAnsi(std::uint32_t terminalFlags) {
  return (terminalFlags & (kTerminalAnsi | kTerminalAvatar | kTerminalAnsiFull)) != 0;
}

struct RealHostOptions {
  bool utf8 = false;                  // CP437 glyphs out as UTF-8, UTF-8 keys in as CP437
  bool fast = false;                  // every Pause lasts 0 ms
  bool ansi = true;                   // false: the caller's terminal shows plain text only
  int idleSeconds = 300;              // 0: no idle limit
  std::int64_t secondsLeft = -1;      // the caller's time for this call; -1: no limit
  std::optional<std::uint32_t> seed;  // replaces the door's seed
  // Mixed into the door's seed with the node number (when there is no seed):
  // a random value of the process.
  std::uint32_t seedMix = 0;
  std::string logPath;  // empty: GYR.LOG in the system directory
  // Tells whether a hang-up signal has arrived; empty: never.
  std::function<bool()> hangUpSignalled;
  // Standard error is not the caller's line (a local game, a door on a
  // socket of its own): log lines that could not be written may be told
  // there once the visit is over.
  bool standardErrorFree = false;
  // Tells whether that signal was SIGHUP, the host's word that the caller
  // hung up; empty: no.
  std::function<bool()> signalWasHangUp;
};

class RealHost final : public Host {
 public:
  // After handing over an ESC, the door polls this many times for the rest
  // of a cursor sequence; the host makes those polls last kEscWaitMs in all,
  // in one wait on the line, and answers the rest of them at once.
  static constexpr int kEscWaitPolls = 1000;
  static constexpr int kEscWaitMs = 200;
  // Empty polls answered at once after a key or output, so that a door
  // emptying the queue gets its 0; later ones wait on the line until a byte
  // comes or something is due.
  static constexpr int kPromptPolls = 2;
  // The longest wait on the line: a hang-up signal that comes just before a
  // wait starts is seen by then.
  static constexpr int kLongestWaitMs = 2000;
  static constexpr int kQuietPollMs = 50;
  static constexpr int kIdleWarningMs = 30'000;
  // How long the first bytes of a key's escape sequence wait for the rest.
  static constexpr int kSequenceHoldMs = 40;
  static constexpr int kGoodbyeWaitMs = 2'000;
  // Output that cannot leave for this long ends the visit as a hang-up.
  static constexpr int kWriteStallMs = 60'000;
  // The longest a write may wait once the visit is over or past its limits.
  static constexpr int kLastWriteMs = 1'000;

  RealHost(std::unique_ptr<Connection> connection, RealHostOptions options,
           std::unique_ptr<HostClock> clock = MakeSystemClock());
  ~RealHost() override;
  RealHost(const RealHost&) = delete;
  RealHost& operator=(const RealHost&) = delete;

  // Puts the terminal's colours back and sends what is left; never throws.
  void Finish();
  // Finish, then about kGoodbyeWaitMs more before the door ends, so that the
  // last screen can be read under a host that clears it when the door is
  // done. None with --fast, nor once the caller has gone; never throws.
  void WaitForGoodbyeToShow();
  bool HungUp() const { return hungUp_; }
  // The log lines that could not be written (the first kUnloggedKept of
  // them), for main to tell where options say standard error is free.
  static constexpr std::size_t kUnloggedKept = 32;
  const std::vector<std::string>& UnloggedLines() const { return unlogged_; }
  bool StandardErrorFree() const { return options_.standardErrorFree; }
  std::string LogPath() const;

  void PutChar(std::uint8_t character) override;
  void PutString(std::string_view text) override;
  void SetColour(std::uint8_t attribute) override { encoder_.SetColour(attribute); }
  // A caller without ANSI gets no cursor control at all.
  void MoveCursor(int column, int row) override {
    if (!PlainCaller()) encoder_.MoveCursor(column, row);
  }
  void ClearToEol() override {
    if (!PlainCaller()) encoder_.ClearToEol();
  }
  int PollKey() override;
  int WaitKey() override;
  std::string InputLine(int maxLength, LetterCase letters) override;
  bool AskYesNo(bool yesByDefault) override;
  void Pause(std::uint32_t milliseconds) override;
  void WriteLog(std::string_view text) override;
  bool ShowDisplayFile(std::string_view name, std::string_view argument) override;
  void WaitForEnter(std::string_view prompt) override;
  void AfterTitle() override { Flush(); }
  void SetLocalKeyHandler(LocalKeyHandler handler) override;
  void SetHangUpHandler(HangUpHandler handler) override;
  std::optional<std::string> ReadIniKey(const std::string& path, std::string_view key) override;
  std::uint32_t Time() override { return clock_->WallSeconds(); }
  int Random() override { return random_.Next(); }
  void SeedRandom(std::uint32_t seed) override;
  std::string_view CutOffReason() const override { return cutOffReason_; }

 protected:
  void PrintFormattedText(std::string_view text) override;

 private:
  void Output(std::uint8_t byte);
  bool Flush();  // true when bytes went out
  // How long a send may wait before the idle or time limit would end the visit.
  int WriteTimeLeftMs() const;
  // Reads what the caller has sent within timeoutMs; hangs up when the caller is gone.
  void ReadInput(int timeoutMs);
  int TakeKey();
  // How long an empty poll waits on the line (see kEscWaitMs, kPromptPolls).
  int EmptyPollWaitMs();
  // Once per quiet spell, before the host sleeps on the line: see WaitUpkeep.
  void BeforeLongWait();
  // Time until the idle warning, the idle limit or the time limit is due,
  // at most kLongestWaitMs.
  int MsUntilDue();
  void CheckSignal();
  void CheckLimits();
  void WarnOfTimeLimit(std::int64_t leftMs);
  void ShowTimeNotice(std::int64_t leftMs);
  // A warning on row 24 until the next key.
  void ShowNotice(std::string_view text);
  bool PlainCaller() const { return !options_.ansi; }
  // Swallows the rest of a cursor-key sequence inside the line editor.
  void SkipEscapeSequence(EscapeSkip& sequence);
  // Where the door's cursor and colour were before the host wrote on row 24.
  struct DoorPlace {
    bool known;
    int column;
    int row;
    std::uint8_t colour;
  };
  // Notes the door's place and writes a row text (see RowText) on row 24,
  // cleared to its end.
  DoorPlace WriteRow24(std::string_view text, std::uint8_t colour);
  void ReturnTo(const DoorPlace& place);
  // Shows text on row 24 and puts cursor and colour back.
  void ShowOnRow24(std::string_view text, std::uint8_t colour);
  [[noreturn]] void EndVisit(std::string_view message, std::string_view logText);
  [[noreturn]] void HangUp(std::string_view logText);

  std::unique_ptr<Connection> connection_;
  RealHostOptions options_;
  std::unique_ptr<HostClock> clock_;
  AnsiEncoder encoder_;
  KeyDecoder decoder_;
  Lcg random_;
  HangUpHandler hangUpHandler_;

  int emptyPolls_ = 0;    // empty polls since the last key or output
  int escPollsLeft_ = 0;  // polls of the door's wait after an ESC
  std::int64_t escWaitEndMs_ = 0;
  bool escWaitOver_ = false;  // kEscWaitMs have gone: the rest of those polls get 0 at once
  bool settled_ = false;      // BeforeLongWait has run since the last key
  bool unwinderWarm_ = false;
  std::int64_t lastKeyMs_ = 0;
  std::optional<std::int64_t> deadlineMs_;
  bool idleWarned_ = false;
  bool noticeUp_ = false;  // a warning stands on row 24 until the next key
  // The time-limit warning last given: it stays on row 24, drawn again after
  // the door clears the screen, until a menu action's prompt takes the row.
  std::string timeNotice_;
  // The title is up (shown, its pause not over yet): a time warning due now
  // would be overwritten by the pause's prompt, so it waits for the pause.
  bool titleUp_ = false;
  bool titleDone_ = false;
  bool timeWarningHeld_ = false;
  int timeWarnings_ = 0;          // time-limit warnings given
  std::int64_t heldSinceMs_ = 0;  // when the decoder began to hold a sequence
  std::string row24Text_;         // what row 24 shows when no notice is up
  bool inputEnded_ = false;       // end of input or a read error
  bool gone_ = false;             // the connection failed: output is dropped
  bool hungUp_ = false;           // the hang-up handler has run
  std::string refusedIniPath_;    // a settings file refused and logged once
  bool callerGone_ = false;       // hung up, cut off, or a signal ended the visit
  bool finished_ = false;
  std::string_view cutOffReason_ = "hang-up";
  std::vector<std::string> unlogged_;
};

}  // namespace gyr
