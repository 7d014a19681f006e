// A door that reaches its caller by connecting to its host: the host listens
// on a port of its own for this one door run and pipes the caller's terminal
// to the first connection (ENiGMA's socket doors). The bytes are plain: no
// telnet on top.
#pragma once

#include <memory>
#include <string>

#include "base/Result.h"
#include "link/Connection.h"

namespace gyr {

// How long the door waits for the host to take the connection.
inline constexpr int kConnectTimeoutMs = 10'000;

// Connects to address (numeric IPv4, or IPv6 with or without brackets; empty:
// 127.0.0.1) and port, waiting at most timeoutMs. Gives the connected
// socket, blocking and closed on exec.
Result<int> ConnectBack(const std::string& address, int port, int timeoutMs);

// ConnectBack, with the socket as the door's plain line to the caller. On
// Windows, where no host starts a door this way, it says so.
Result<std::unique_ptr<Connection>> ConnectBackLine(const std::string& address, int port,
                                                    int timeoutMs);

}  // namespace gyr
