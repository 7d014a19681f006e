// A served caller's door in a process of its own, so that one node's
// failure never touches another. Linux forks and runs the door's function
// in the child; Windows starts the door program with the caller's socket
// inherited and named in a DOOR32.SYS for that node, as a Windows board
// does.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Result.h"
#include "server/ListeningSocket.h"
#include "server/TelnetServer.h"

namespace gyr {

struct EndedDoor {
  pid_t process = 0;
  std::string how;  // "" for a clean exit, else " (exit status 3)" or " (ended by signal 9)"
};

class DoorProcesses {
 public:
  DoorProcesses(const ServeSettings& settings, const DoorRunner& runDoor);
  ~DoorProcesses();
  DoorProcesses(const DoorProcesses&) = delete;
  DoorProcesses& operator=(const DoorProcesses&) = delete;

  // Starts caller's door. Once it has started, the caller's socket is the
  // door's: the server's handle of it is closed now (Linux) or when the door
  // ends (Windows, where a board keeps it for the door's whole visit). When
  // it could not start, the socket stays the caller's. serverSockets: the server's other sockets
  // and descriptors, none of which the door may keep. Gives the process's id.
  Result<pid_t> Start(const ServedCaller& caller, const std::vector<SocketId>& serverSockets);
  // The doors that have ended since the last call, without waiting.
  std::vector<EndedDoor> Reap();
  // Asks a door to end its visit through the hang-up path (its results
  // saved): SIGTERM on Linux; on Windows the server ends the connection
  // under the door, which the door takes for a hang-up.
  void AskToStop(pid_t process);
  // Ends a door at once and waits for it.
  void Kill(pid_t process);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gyr
