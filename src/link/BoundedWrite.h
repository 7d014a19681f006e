// Writing to a caller who may have stopped reading: every write to the
// caller's descriptor waits with a bound, so that a stalled caller cannot
// hold a node where neither the idle limit nor the time limit can fire.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gyr {

struct WriteLimits {
  int stallMs = -1;  // give up when no byte has left for this long; -1: no bound
  int totalMs = -1;  // give up this long after the write began; -1: no bound
};

enum class WriteEnd {
  Done,       // every byte is out
  Gone,       // the caller has hung up, or the descriptor failed
  Stalled,    // the caller did not take the bytes within the limits
  Signalled,  // a hang-up signal ended the wait
};

// Writes size bytes to fd, waiting for room with poll() and never blocking
// past the limits: a socket is written without waiting, anything else in
// pieces small enough to fit in the room poll() reported. A closed peer
// gives Gone, never SIGPIPE.
WriteEnd WriteBounded(int fd, bool socket, const std::uint8_t* data, std::size_t size,
                      const WriteLimits& limits);

bool IsSocketDescriptor(int fd);

}  // namespace gyr
