// SIGHUP, SIGTERM and SIGINT end the visit the way a caller hanging up does.
#pragma once

namespace gyr {

// Installs handlers that only note the signal, without SA_RESTART, so that a
// wait for input returns at once; SIGPIPE is ignored (a write to a closed
// connection fails instead of killing the door), and so is SIGXFSZ.
void WatchHangUpSignals();

// True once one of the signals has arrived.
bool HangUpSignalled();

// True when the first of them was SIGHUP: the host telling the door that the
// caller has hung up, rather than asking it to stop (SIGTERM, SIGINT).
bool HangUpWasSighup();

}  // namespace gyr
