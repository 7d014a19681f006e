// The server's sockets: the listening one, each caller's as it is taken
// from it, and the few calls the event loop makes on them. Each platform
// has its own (linux/, windows/); the loop sees only these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Result.h"

namespace gyr {

// A socket: a descriptor on Linux, a WinSock SOCKET on Windows.
using SocketId = std::intptr_t;
constexpr SocketId kNoSocket = -1;

struct Listener {
  SocketId socket = kNoSocket;  // non-blocking, kept from the doors
  std::string address;          // "127.0.0.1:2323", with the port the system chose for port 0
  int port = 0;
};

// Makes the system's sockets usable for this process (WinSock's start);
// false with a reason when they are not. Each call is matched by one of
// StopSockets.
Result<void> StartSockets();
void StopSockets();

// Listens on address (a numeric address; [::1] for IPv6; empty: 127.0.0.1)
// and port (0: any free one). The port is the server's alone: no second
// server can take it while this one listens.
Result<Listener> OpenListener(const std::string& address, int port);

// Each caller holds a socket of the server's while it names itself and,
// when turned away, for a while after; as many callers as there are nodes
// can arrive together. Where the system limits the descriptors of a
// process (Linux), a soft limit lower than that is raised as far as the
// hard limit allows.
void RaiseDescriptorLimit(int nodes, int waiting);

enum class AcceptFailure {
  None,
  NoneWaiting,     // no caller waits now
  OutOfResources,  // no descriptors or memory: try again a little later
  Other,           // that caller went before it was taken
};

struct AcceptedCaller {
  SocketId socket = kNoSocket;  // non-blocking, kept from the doors; kNoSocket: see failure
  std::string address;
  AcceptFailure failure = AcceptFailure::None;
};

// Takes the next caller from the listening socket, with the line set up
// for small screens that go out at once.
AcceptedCaller AcceptCaller(SocketId listener);

// What a receive or send without waiting did.
enum class SocketIo { Done, WouldBlock, Ended };

struct IoResult {
  SocketIo status = SocketIo::Done;
  std::size_t count = 0;  // bytes moved when Done (more than 0)
};

// Receive: Ended when the caller closed the connection or it failed.
IoResult ReceiveSome(SocketId socket, std::uint8_t* buffer, std::size_t size);
// Send: Ended when the connection is gone; never a signal.
IoResult SendSome(SocketId socket, const char* bytes, std::size_t size);
// Ends our side of the connection; the caller can still send.
void ShutDownSending(SocketId socket);
void CloseSocket(SocketId socket);

}  // namespace gyr
