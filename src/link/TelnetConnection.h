// A connection over a telnet socket the door inherited from its BBS. The
// host has already negotiated the session (echo, suppress go-ahead), so this
// side only strips the caller's telnet commands from the input, answers
// late negotiations and escapes 0xFF in the output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "link/Connection.h"
#include "link/FdConnection.h"
#include "telnet/TelnetCodec.h"

namespace gyr {

class TelnetConnection : public Connection, private TelnetEvents {
 public:
  // Takes the socket over: it is closed when the connection goes.
  explicit TelnetConnection(int socket);
  TelnetConnection(const TelnetConnection&) = delete;
  TelnetConnection& operator=(const TelnetConnection&) = delete;

  // Returns data bytes only: a read that brings nothing but telnet commands
  // goes on waiting for the rest of the timeout. IAC IAC comes out as one
  // 0xFF. Line ends arrive as the caller's client sent them (CR LF, CR NUL).
  int Read(std::uint8_t* buffer, int size, int timeoutMs) override;
  // Doubles every 0xFF on the way out.
  bool Write(const std::uint8_t* data, std::size_t size) override;
  void SetWriteLimits(int stallMs, int totalMs) override { raw_.SetWriteLimits(stallMs, totalMs); }
  bool WriteStalled() const override { return raw_.WriteStalled(); }

 private:
  void OnData(std::span<const std::uint8_t> bytes) override;
  void OnSend(std::span<const std::uint8_t> bytes) override;
  int TakeInput(std::uint8_t* buffer, int size);

  FdConnection raw_;
  TelnetCodec codec_;
  std::string input_;      // decoded data bytes not yet handed out
  std::size_t taken_ = 0;  // how much of input_ has been handed out
  bool gone_ = false;
};

}  // namespace gyr
