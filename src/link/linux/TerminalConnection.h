// The caller on standard input and output: a local terminal, or the pipe or
// pseudo-terminal a BBS host runs a standard-I/O door on.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>

#include "link/BoundedWrite.h"
#include "link/Connection.h"

namespace gyr {

class TerminalConnection final : public Connection {
 public:
  // When input is a terminal it is switched to raw mode (no echo, no line
  // editing, no CR/LF translation) until the connection is destroyed.
  // signalKeys keeps Ctrl-C working as a signal (a local game).
  explicit TerminalConnection(int inputFd = 0, int outputFd = 1, bool signalKeys = false);
  ~TerminalConnection() override;
  TerminalConnection(const TerminalConnection&) = delete;
  TerminalConnection& operator=(const TerminalConnection&) = delete;

  int Read(std::uint8_t* buffer, int size, int timeoutMs) override;
  bool Write(const std::uint8_t* data, std::size_t size) override;
  void SetWriteLimits(int stallMs, int totalMs) override { limits_ = {stallMs, totalMs}; }
  bool WriteStalled() const override { return stalled_; }

  // Puts the terminal back as it was; safe to call more than once.
  void RestoreTerminal();

 private:
  int input_;
  int output_;
  bool raw_ = false;
  bool outputSocket_ = false;
  bool stalled_ = false;
  WriteLimits limits_;
  termios saved_{};
};

}  // namespace gyr
