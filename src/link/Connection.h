// The byte stream between the real host and the caller: a terminal, a pipe,
// a serial line or a telnet socket. Telnet commands never get past it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gyr {

class Connection {
 public:
  virtual ~Connection() = default;

  // Waits at most timeoutMs (0: not at all) for bytes from the caller and
  // reads up to size of them. Returns the count read, 0 when nothing came in
  // time, or -1 once the caller is gone (end of input, a read error).
  virtual int Read(std::uint8_t* buffer, int size, int timeoutMs) = 0;
  // Sends every byte; false once the caller is gone.
  virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
};

}  // namespace gyr
