// The event loop's one wait: for any of a set of sockets to be readable or
// writable, or a timeout. Linux waits with poll(); Windows with select(),
// which also works on the sockets a door inherits under Wine, where
// WSAPoll does not.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "server/ListeningSocket.h"

namespace gyr {

class ReadyWait {
 public:
  ReadyWait();
  ~ReadyWait();
  ReadyWait(const ReadyWait&) = delete;
  ReadyWait& operator=(const ReadyWait&) = delete;

  // How many sockets one wait can watch: where the set has a fixed size
  // (select's), the loop takes no more callers than fit.
  static std::size_t Capacity();

  void Clear();
  // Watches socket (kNoSocket: a place that never becomes ready) and
  // returns its place.
  std::size_t Add(SocketId socket, bool read, bool write);
  // Waits up to timeoutMs (on Windows at most 100 ms: the events that end
  // the server or a door do not wake select(), so the loop looks at them
  // that often). False when the wait itself failed (the reason in
  // Error()), true when it ended by readiness, timeout or signal.
  bool Wait(int timeoutMs);
  // After Wait: readable (or ended or failed, which a read tells), writable.
  bool Readable(std::size_t place) const;
  bool Writable(std::size_t place) const;
  const std::string& Error() const { return error_; }

 private:
  struct Set;
  std::unique_ptr<Set> set_;
  std::string error_;
};

}  // namespace gyr
