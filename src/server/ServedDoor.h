// The door side of gyrandor --serve: what runs in a served caller's own
// process.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "link/Connection.h"
#include "server/TelnetServer.h"

namespace gyr {

class Host;

// Telnet over the caller's socket, taking the socket over. The server has
// negotiated the session already, so nothing is negotiated again; the keys
// the caller typed after the name come first, and an LF or NUL still due
// from the Enter of the name is dropped.
std::unique_ptr<Connection> OpenServedConnection(const ServedCaller& caller);

struct ServedDoorOptions {
  std::string systemPath = "./";  // ends with '/'
  std::string logPath;            // empty: GYR.LOG in the system directory
  bool fast = false;
  std::optional<std::uint32_t> seed;
  int idleSeconds = 300;
};

// Runs one visit for caller on a real host: ANSI terminal, the caller's
// name, node and charset. visit is the door's entry (DoorMain). SIGTERM,
// SIGHUP and SIGINT end the visit through its hang-up path. Returns the
// process's exit status: 0, or 1 when the door stopped on an error.
int RunServedDoor(const ServedCaller& caller, const ServedDoorOptions& options,
                  int (*visit)(Host&));

}  // namespace gyr
