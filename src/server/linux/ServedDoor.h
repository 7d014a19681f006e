// The door side of gyrandor --serve: what runs in a served caller's own
// process.
#pragma once

#include <memory>
#include <string>

#include "link/Connection.h"
#include "realhost/CallerVisit.h"
#include "server/TelnetServer.h"

namespace gyr {

// Telnet over the caller's socket, taking the socket over. The server has
// negotiated the session already, so nothing is negotiated again; the keys
// the caller typed after the name come first, and an LF or NUL still due
// from the Enter of the name is dropped.
std::unique_ptr<Connection> OpenServedConnection(const ServedCaller& caller);

struct ServedDoorOptions {
  std::string systemPath = "./";  // ends with '/'
  VisitOptions visit;
};

// Runs one visit (RunVisit) for caller: ANSI terminal, the caller's name,
// node and charset. door is the door's entry (DoorMain). SIGTERM, SIGHUP
// and SIGINT end the visit through its hang-up path. Returns the process's
// exit status: 0, or 1 when the door stopped on an error.
int RunServedDoor(const ServedCaller& caller, const ServedDoorOptions& options, DoorEntry door);

}  // namespace gyr
