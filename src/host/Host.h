// The services a BBS host gives a door, and the variables it fills for it.
//
// The door reaches the caller, the clock, the log, the settings file and the
// random generator only through this interface. Two hosts implement it: the
// real one (a terminal, a BBS connection) and the test host of the unit tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gyr {

// What the door asks the host to call on its own: a key of the host's local
// keyboard (in extended form; true when the door took it), and the cut-off of
// the visit. An empty function stands for none.
using LocalKeyHandler = std::function<bool(std::uint16_t key)>;
using HangUpHandler = std::function<void()>;

// How InputLine takes letters.
enum class LetterCase { AsTyped, Upper };

// The caller's user record as the host lays it out.
inline constexpr std::size_t kUserRecordSize = 1024;
inline constexpr std::size_t kUserNameOffset = 4;
inline constexpr std::size_t kUserNameSize = 36;  // NUL-terminated within these bytes
inline constexpr std::size_t kTerminalFlagsOffset = 608;

// Terminal flags the door tests: any one of them means the caller has ANSI.
inline constexpr std::uint32_t kTerminalAnsi = 0x0002;
inline constexpr std::uint32_t kTerminalAvatar = 0x2000;
inline constexpr std::uint32_t kTerminalAnsiFull = 0x4000;

// What the host tells the door about the caller and the system.
struct HostVariables {
  std::array<std::uint8_t, kUserRecordSize> userRecord{};
  std::uint16_t nodeNumber = 1;
  std::string systemPath = "./";  // always ends with the path separator
  std::int16_t nodeCount = 1;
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
  // door waits ends the visit: the hang-up handler runs, then ExitToHost.
  virtual int PollKey() = 0;
  virtual int WaitKey() = 0;
  // Reads a line of at most maxLength characters at the cursor.
  virtual std::string InputLine(int maxLength, LetterCase letters) = 0;
  virtual bool AskYesNo(bool yesByDefault) = 0;  // Enter gives the default

  virtual void Pause(std::uint32_t milliseconds) = 0;
  virtual void WriteLog(std::string_view text) = 0;
  // Shows name.ANS, name.ASC or name from the system directory; false when none.
  virtual bool ShowDisplayFile(std::string_view name, std::string_view argument) = 0;
  // Shows prompt (the host's own when it is empty) and waits for Enter; the
  // screen is then as it was.
  virtual void WaitForEnter(std::string_view prompt) = 0;
  // Called once after the title file: the host may settle its output here.
  virtual void AfterTitle() = 0;

  // Each replaces the handler before it; an empty function removes it.
  virtual void SetLocalKeyHandler(LocalKeyHandler handler) = 0;
  virtual void SetHangUpHandler(HangUpHandler handler) = 0;

  // The value of key in the INI file at path, none when the key is absent.
  virtual std::optional<std::string> ReadIniKey(const std::string& path, std::string_view key) = 0;

  virtual std::uint32_t Time() = 0;  // seconds
  virtual int Random() = 0;          // 0 to 0x7FFF
  virtual void SeedRandom(std::uint32_t seed) = 0;

  // How the host cut the visit off ("hang-up", "idle", "time limit",
  // "signal"), for the hang-up handler's log line.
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
