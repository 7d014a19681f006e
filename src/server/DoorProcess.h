// A served caller's door in a process of its own, so that one node's
// failure never touches another.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <vector>

#include "base/Result.h"
#include "server/TelnetServer.h"

namespace gyr {

// The signals the server takes through its signal descriptor (and so keeps
// blocked while it runs): the three that stop it, and SIGCHLD.
sigset_t ServerSignals();

// Forks; the child closes serverDescriptors (the other callers' sockets,
// the listening socket, the signal descriptor), unblocks ServerSignals,
// makes the caller's socket blocking, runs runDoor and exits with its
// status. Gives the child's pid.
Result<pid_t> StartDoorProcess(const ServedCaller& caller,
                               const std::vector<int>& serverDescriptors,
                               const DoorRunner& runDoor);

}  // namespace gyr
