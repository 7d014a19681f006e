// The services a BBS host gives a door, and the variables it fills for it.
//
// The door reaches the caller, the clock, the log, the settings file and the
// random generator only through this interface. Two hosts implement it: the
// real one (a terminal, a BBS connection) and the test host of the unit tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gyr {

// Handler kinds a door can install with the host.
inline constexpr int kHandlerLocalKey = 6;  // gets a local key, returns non-zero when taken
inline constexpr int kHandlerHangUp = 7;    // called when the visit is cut off; returns 0

// One handler signature serves both kinds; kind 7 gets a key of 0 and ignores it.
using HandlerFunction = int (*)(void* context, std::uint16_t key);

// The caller's user record as the host lays it out.
inline constexpr std::size_t kUserRecordSize = 1024;
inline constexpr std::size_t kUserNameOffset = 4;
inline constexpr std::size_t kUserNameSize = 36;  // NUL-terminated within these bytes
inline constexpr std::size_t kTerminalFlagsOffset = 608;

// Terminal flags the door tests: any one of them means the caller has ANSI.
inline constexpr std::uint32_t kTerminalAnsi = 0x0002;
inline constexpr std::uint32_t kTerminalAvatar = 0x2000;
inline constexpr std::uint32_t kTerminalAnsiFull = 0x4000;

// The fields and services below keep the fixed names BBS hosts give them
// (UserRecord, NodeNumber, PutChar, WaitKey, ...), whatever the house style.
struct HostVariables {
  std::array<std::uint8_t, kUserRecordSize> UserRecord{};
  std::uint16_t NodeNumber = 1;
  std::string SystemPath = "./";  // always ends with the path separator
  std::int16_t NodeCount = 1;
};

// Reads and writes the fields of a user record.
std::string UserName(const HostVariables& vars);
void SetUserName(HostVariables& vars, std::string_view name);
std::uint32_t TerminalFlags(const HostVariables& vars);
void SetTerminalFlags(HostVariables& vars, std::uint32_t flags);

// Thrown by ExitToHost and caught by DoorMain: unwinding closes whatever the
// door has open on the way out.
struct DoorExit {};

class Host {
 public:
  virtual ~Host() = default;

  HostVariables& Variables() { return variables_; }
  const HostVariables& Variables() const { return variables_; }

  // Output. PutChar and PutString send bytes as they are (7 rings the bell).
  virtual void PutChar(std::uint8_t character) = 0;
  virtual void PutString(std::string_view text) = 0;
  // printf conversions; in the result "\n" goes to column 1 of the next row,
  // 0x0C clears the screen and homes the cursor, and 0x04, 0x06 and 0x07 change
  // the colour without taking a column.
  void PrintFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void SetColour(std::uint8_t attribute) = 0;
  virtual void MoveCursor(int column, int row) = 0;  // both from 1
  virtual void ClearToEol() = 0;

  // Input. PollKey answers a waiting byte or 0 without waiting for a caller;
  // WaitKey waits for one and echoes nothing. A caller who hangs up while the
  // door waits ends the visit: the kind-7 handler runs, then ExitToHost.
  virtual int PollKey() = 0;
  virtual int WaitKey() = 0;
  // Reads a line at the cursor; mode 2 turns letters to upper case.
  virtual std::string InputLine(int maxLength, int mode) = 0;
  virtual bool AskYesNo(int defaultAnswer) = 0;  // 1: Enter means yes

  virtual void Pause(std::uint32_t milliseconds) = 0;
  virtual void WriteLog(int level, std::string_view text) = 0;
  // Shows name.ANS, name.ASC or name from the system directory; false when none.
  virtual bool ShowDisplayFile(std::string_view name, std::string_view argument) = 0;
  // Action 60 waits until the caller is ready (the data is the prompt shown).
  virtual void RunMenuAction(int action, std::string_view data) = 0;
  // Called once after the title file: the host may settle its output here.
  virtual void AfterTitle() = 0;

  virtual void InstallHandler(int kind, HandlerFunction handler, void* context) = 0;
  virtual void RemoveHandler(int kind, HandlerFunction handler, void* context) = 0;

  // Copies the value of key into destination, cut to size - 1 characters, and
  // leaves destination as it was when the key is absent. The result is
  // non-zero when the key is there with a value other than empty, 0, No, Off
  // or False.
  virtual int ReadIniKey(const std::string& path, std::string_view key, std::string& destination,
                         std::size_t size) = 0;

  virtual std::uint32_t Time() = 0;  // seconds
  virtual int Random() = 0;          // 0 to 0x7FFF
  virtual void SeedRandom(std::uint32_t seed) = 0;

  // How the host cut the visit off ("hang-up", "idle", "time limit",
  // "signal"), for the kind-7 handler's log line.
  virtual std::string_view CutOffReason() const { return "hang-up"; }

  // Ends the door at once, from any depth; the door's result is 0.
  [[noreturn]] virtual void ExitToHost() { throw DoorExit{}; }

 protected:
  // Receives the text PrintFormatted produced, control bytes included.
  virtual void PrintFormattedText(std::string_view text) = 0;

 private:
  HostVariables variables_;
};

}  // namespace gyr
