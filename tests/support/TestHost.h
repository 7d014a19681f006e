// A host for unit tests: a virtual 80x25 terminal of CP437 cells with
// attributes, a script of keys, a virtual clock, and a record of what the door
// asked of the host (log lines, handlers, pauses for Enter, pauses, bells).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Host.h"
#include "host/Lcg.h"

namespace gyr::testing {

struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

class VirtualScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  VirtualScreen() { Clear(); }

  // A byte as a terminal shows it: printable bytes take a cell in the colour
  // in force; CR, LF, backspace and tab move the cursor; 7 is left to the host.
  void Put(std::uint8_t byte);
  void NewLine();  // column 1 of the next row, scrolling at the bottom
  void Clear();    // every cell blank in the colour in force, cursor home
  void ClearToEol();
  void Move(int column, int row);
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }

  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  int Column() const { return column_; }
  int Row() const { return row_; }
  std::uint8_t Attribute() const { return attribute_; }

  // The glyphs of columns first to last of a row, as CP437 bytes or as UTF-8.
  std::string Text(int row, int first = 1, int last = kColumns) const;
  std::string Utf8(int row, int first = 1, int last = kColumns) const;
  // The whole screen as UTF-8 rows, trailing blanks cut, for failure messages.
  std::string Dump() const;

 private:
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  void Scroll();

  std::array<Cell, kColumns * kRows> cells_{};
  int column_ = 1;
  int row_ = 1;
  bool wrapPending_ = false;
  std::uint8_t attribute_ = 0x07;
};

class TestHost : public Host {
 public:
  // The virtual clock starts here (seconds), so Time() has plausible values.
  static constexpr std::uint32_t kStartTime = 1'700'000'000;
  // Empty polls with nothing left in the script before the caller is taken to
  // have hung up: far more than the door's ESC wait of 1000 polls.
  static constexpr int kEmptyPollsBeforeHangUp = 20'000;

  TestHost();

  // The system directory (ends with '/'); name and terminal flags of the caller.
  void SetSystemPath(std::string path);
  void SetCaller(std::string_view name, std::uint32_t terminalFlags = kTerminalAnsi);

  // Key script, consumed in order by PollKey, WaitKey and InputLine.
  void QueueKeys(std::string_view bytes);
  void QueueKey(int byte);
  void QueueLocalKey(std::uint16_t code);  // the host's own keyboard: goes to the local-key handler
  void QueueEmptyPolls(int count);         // PollKey answers 0 this many times
  void QueueHangUp();                      // the caller hangs up here
  bool ScriptDone() const { return script_.empty(); }

  // Calls the installed local-key handler as the host would for a local key;
  // false when there is none or it left the key.
  bool PressLocalKey(std::uint16_t code);
  // Runs the hang-up path (the hang-up handler, then ExitToHost).
  [[noreturn]] void HangUp();

  VirtualScreen& Screen() { return screen_; }
  const VirtualScreen& Screen() const { return screen_; }

  // What the door asked of the host.
  const std::vector<std::string>& Log() const { return log_; }
  // One line per event, in order: "install local-key", "remove hang-up",
  // "pause 1500", "bell", "wait-enter <prompt>", "display GYRTITLE",
  // "after-title", "hangup", "exit", "log <text>", "clear".
  const std::vector<std::string>& Events() const { return events_; }
  std::vector<std::uint32_t> Pauses() const;
  int CountEvents(std::string_view event) const;
  std::uint64_t ElapsedMilliseconds() const { return clockMs_; }
  int Polls() const { return polls_; }
  bool LocalKeyHandlerInstalled() const { return static_cast<bool>(localKeyHandler_); }
  bool HangUpHandlerInstalled() const { return static_cast<bool>(hangUpHandler_); }
  // Every byte the door sent through PutChar, PutString and PrintFormatted
  // (colour codes and cursor moves are not bytes).
  const std::string& Output() const { return output_; }

  // Host services.
  void PutChar(std::uint8_t character) override;
  void PutString(std::string_view text) override;
  void SetColour(std::uint8_t attribute) override;
  void MoveCursor(int column, int row) override;
  void ClearToEol() override;
  int PollKey() override;
  int WaitKey() override;
  std::string InputLine(int maxLength, LetterCase letters) override;
  bool AskYesNo(bool yesByDefault) override;
  void Pause(std::uint32_t milliseconds) override;
  void WriteLog(std::string_view text) override;
  bool ShowDisplayFile(std::string_view name, std::string_view argument) override;
  void WaitForEnter(std::string_view prompt) override;
  void AfterTitle() override;
  void SetLocalKeyHandler(LocalKeyHandler handler) override;
  void SetHangUpHandler(HangUpHandler handler) override;
  std::optional<std::string> ReadIniKey(const std::string& path, std::string_view key) override;
  std::uint32_t Time() override;
  int Random() override;
  void SeedRandom(std::uint32_t seed) override;
  [[noreturn]] void ExitToHost() override;

 protected:
  void PrintFormattedText(std::string_view text) override;

 private:
  enum class StepKind { Byte, LocalKey, EmptyPolls, HangUp };
  struct Step {
    StepKind kind;
    int value;
  };

  void Emit(std::uint8_t byte);
  void Record(std::string event) { events_.push_back(std::move(event)); }

  VirtualScreen screen_;
  std::deque<Step> script_;
  int emptyPollsAtEnd_ = 0;
  int polls_ = 0;
  std::uint64_t clockMs_ = 0;
  Lcg random_;
  LocalKeyHandler localKeyHandler_;
  HangUpHandler hangUpHandler_;
  std::vector<std::string> log_;
  std::vector<std::string> events_;
  std::string output_;
};

}  // namespace gyr::testing
