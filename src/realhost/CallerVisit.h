// One visit on the real host, however the caller came: a local terminal, a
// drop file's line, a connection back to the host, a served telnet caller.
// Whoever starts the door says who the caller is and hands over the line;
// the rest is the same for all of them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/Host.h"
#include "link/Connection.h"

namespace gyr {

// Who is calling, as the host that starts the door knows them.
struct Caller {
  std::string name;  // the user record's name: CP437, no control bytes
  std::uint32_t terminalFlags = kTerminalAnsi;
  int node = 1;
  int nodeCount = 1;
  bool utf8 = false;               // the terminal shows UTF-8 and sends it
  std::int64_t secondsLeft = -1;   // the time for this call; -1: no limit
  std::string systemPath;          // the door's files; ends with '/'
  std::string line;                // how the caller is connected, for the log
  std::string note;                // a line for the log about the connection; may be empty
  std::optional<int> idleSeconds;  // in place of the sysop's idle limit for this caller
  bool standardErrorFree = true;   // false: standard error may be the caller's line
};

// What the sysop set for every visit.
struct VisitOptions {
  bool fast = false;  // every Pause lasts 0 ms
  int idleSeconds = 300;
  std::optional<std::uint32_t> seed;
  std::string logPath;  // empty: GYR.LOG in the system directory
};

using DoorEntry = int (*)(Host&);

// Runs door for caller on a real host over connection: logs the caller
// coming in, ends quietly when the door leaves (a hang-up, a limit, the
// caller's goodbye), and lets the goodbye screen show before it returns. A
// hang-up signal ends the visit through the door's hang-up path once the
// signals are watched (WatchHangUpSignals). Returns the process's exit
// status: 0, or 1 when the door stopped on an error (the log says which).
// When the log could not be written, what it missed goes to standard error,
// unless that may be the caller's line.
int RunVisit(const Caller& caller, std::unique_ptr<Connection> connection,
             const VisitOptions& options, DoorEntry door);

}  // namespace gyr
