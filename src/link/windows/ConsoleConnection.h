// The caller at the Windows console, or on the pipes a host runs a door on
// standard input and output with. A console is asked for VT sequences both
// ways (Windows 10 and later): output takes the door's ANSI as it is, and
// keys come as the bytes a terminal sends. A console that cannot (older
// Windows) shows the escape sequences as text; its cursor keys are still
// turned into the sequences the door knows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "link/Connection.h"

namespace gyr {

class ConsoleConnection final : public Connection {
 public:
  // utf8: the console's code pages are UTF-8, else 437 (the door's own
  // characters), until the connection goes. interruptKeys: Ctrl+C and
  // Ctrl+Break stay the console's control events, which end the visit like a
  // hang-up (a local game); otherwise they are keys like any other.
  ConsoleConnection(bool utf8, bool interruptKeys);
  ~ConsoleConnection() override;
  ConsoleConnection(const ConsoleConnection&) = delete;
  ConsoleConnection& operator=(const ConsoleConnection&) = delete;

  int Read(std::uint8_t* buffer, int size, int timeoutMs) override;
  // A console or pipe write waits for as long as it takes: the console has
  // no caller who could stop reading.
  bool Write(const std::uint8_t* data, std::size_t size) override;
  void SetWriteLimits(int /*stallMs*/, int /*totalMs*/) override {}
  bool WriteStalled() const override { return false; }

  // The console took the request for VT output.
  bool VirtualTerminal() const { return virtualTerminal_; }

  // Puts the console back as it was; safe to call more than once.
  void RestoreConsole();

 private:
  // What a thread of its own has read from input that is no console (a
  // pipe, a file): a plain handle has no wait with a timeout that works for
  // every kind of it, so that thread waits in ReadFile instead of the door.
  struct PipeReader;

  // Reads the console's key events that have come; false once it is gone.
  bool ReadConsoleKeys();
  // Waits for the reader's bytes at most timeoutMs; false once input has ended.
  bool ReadPipe(int timeoutMs);
  int TakePending(std::uint8_t* buffer, int size);

  HANDLE input_;
  HANDLE output_;
  bool utf8_;
  bool inputConsole_ = false;
  bool outputConsole_ = false;
  bool virtualTerminal_ = false;
  bool restored_ = false;
  bool gone_ = false;
  DWORD savedInputMode_ = 0;
  DWORD savedOutputMode_ = 0;
  UINT savedInputPage_ = 0;
  UINT savedOutputPage_ = 0;
  std::string pending_;  // key bytes not yet handed out
  wchar_t highSurrogate_ = 0;
  std::shared_ptr<PipeReader> reader_;  // for input that is no console
};

}  // namespace gyr
