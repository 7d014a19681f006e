// Asks a terminal whether it shows UTF-8, for a local game whose locale does
// not say: a two-byte UTF-8 character is written at the start of a row and
// the cursor position asked for (ESC [ 6 n). A UTF-8 terminal moves one
// column, a CP437 one shows two characters; a terminal that does not answer
// in time is taken for CP437.
#pragma once

#include <string>

#include "link/Connection.h"
#include "realhost/HostClock.h"

namespace gyr {

inline constexpr int kCharsetProbeMs = 500;
// How long after a probe without an answer a late answer is still taken for one.
inline constexpr int kLateReportMs = 5000;

struct CharsetAnswer {
  bool utf8 = false;
  bool answered = false;  // the terminal reported its cursor in time
  // What the caller typed meanwhile, in order: the door's keys, not the probe's.
  std::string keys;
};

// Writes the probe on connection, waits at most timeoutMs for the answer and
// wipes the row again. Stops early when the connection is gone.
CharsetAnswer ProbeCharset(Connection& connection, HostClock& clock,
                           int timeoutMs = kCharsetProbeMs);

// Takes the first whole cursor report (ESC [ row ; column R) out of bytes;
// false, with bytes as they were, when they hold none.
bool RemoveCursorReport(std::string& bytes);

}  // namespace gyr
