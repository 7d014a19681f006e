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
  // Bounds the writes that follow: a write gives up, as for a caller who is
  // gone, when no byte has left for stallMs or totalMs after it began
  // (-1: no bound). A caller who stops reading cannot hold the door in a send.
  // Every connection says how it keeps the bound: a wrapper that forgot to
  // pass it on would leave the door without a write deadline (see
  // ForwardingConnection).
  virtual void SetWriteLimits(int stallMs, int totalMs) = 0;
  // The write that failed gave up on its limits: the caller stopped reading.
  virtual bool WriteStalled() const = 0;
};

}  // namespace gyr
