#include "server/StopSignals.h"

#include "signals/HangUpSignal.h"

namespace gyr {

// The console's control events, noted by the hang-up handler: Ctrl+C,
// Ctrl+Break, the console closed, logoff, shutdown. Nothing to wait on:
// the wait's bound brings the loop back to look.
StopSignals::StopSignals() {
  WatchHangUpSignals();
  ok_ = true;
}

StopSignals::~StopSignals() = default;

bool StopSignals::Take() {
  if (HangUpSignalled()) stopping_ = true;
  return stopping_;
}

}  // namespace gyr
