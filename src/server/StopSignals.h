// What tells the server to stop: on Linux SIGTERM, SIGINT and SIGHUP, taken
// through a signal descriptor (SIGCHLD, a door's end, comes the same way);
// on Windows the console's control events (Ctrl+C, Ctrl+Break, the window
// closed, logoff, shutdown).
#pragma once

#include "server/ListeningSocket.h"

namespace gyr {

class StopSignals {
 public:
  // Linux: blocks the signals for the process and opens the descriptor,
  // with SIGCHLD set to its default and SIGPIPE ignored. Windows: installs
  // the console handler.
  StopSignals();
  ~StopSignals();  // the signal mask as it was
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool Ok() const { return ok_; }
  // What the loop's wait watches for the signals; kNoSocket when nothing
  // can be watched (Windows: the wait's own bound looks at Take instead).
  SocketId Descriptor() const { return descriptor_; }
  // Reads what came; true once a stopping signal has.
  bool Take();

 private:
  bool ok_ = false;
  SocketId descriptor_ = kNoSocket;
  bool stopping_ = false;
  unsigned char saved_[128] = {};  // the previous signal mask (Linux)
};

}  // namespace gyr
