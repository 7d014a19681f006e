// A connection over a descriptor the door inherited from its host: a serial
// line, a pipe or a socket, with no protocol on top.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/Connection.h"

namespace gyr {

class FdConnection : public Connection {
 public:
  // Takes the descriptor over: it is closed when the connection goes.
  explicit FdConnection(int fd);
  ~FdConnection() override;
  FdConnection(const FdConnection&) = delete;
  FdConnection& operator=(const FdConnection&) = delete;

  // Waits with poll(); a negative timeout waits for as long as it takes.
  int Read(std::uint8_t* buffer, int size, int timeoutMs) override;
  // Writes until all is out, waiting while a non-blocking descriptor is full.
  // A closed peer gives false, never SIGPIPE.
  bool Write(const std::uint8_t* data, std::size_t size) override;

  int Descriptor() const { return fd_; }

 private:
  bool WriteSome(const std::uint8_t* data, std::size_t size, std::size_t& written);

  int fd_;
  bool socket_;
  bool gone_ = false;
};

}  // namespace gyr
