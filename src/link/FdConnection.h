// A connection over a descriptor the door inherited from its host: a serial
// line, a pipe or a socket, with no protocol on top. On Windows the
// descriptor is the WinSock SOCKET handle a host hands its doors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/BoundedWrite.h"
#include "link/Connection.h"

namespace gyr {

class FdConnection : public Connection {
 public:
  // Takes the descriptor over: on Linux it is closed when the connection
  // goes; on Windows the socket stays open for the host, which owns it.
  explicit FdConnection(int fd);
  ~FdConnection() override;
  FdConnection(const FdConnection&) = delete;
  FdConnection& operator=(const FdConnection&) = delete;

  // Waits with poll() (select() on Windows); a negative timeout waits for as
  // long as it takes.
  int Read(std::uint8_t* buffer, int size, int timeoutMs) override;
  // Writes until all is out, waiting for room within the write limits. A
  // closed peer gives false, never SIGPIPE.
  bool Write(const std::uint8_t* data, std::size_t size) override;
  void SetWriteLimits(int stallMs, int totalMs) override { limits_ = {stallMs, totalMs}; }
  bool WriteStalled() const override { return stalled_; }

  int Descriptor() const { return fd_; }

 private:
  int fd_;
  bool socket_;
  bool gone_ = false;
  bool stalled_ = false;
  WriteLimits limits_;
};

}  // namespace gyr
