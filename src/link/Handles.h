// What a handle a drop file names is, on the system the door runs on: a
// descriptor on Linux, a WinSock SOCKET handle on Windows.
#pragma once

namespace gyr {

// The handle stands for an open stream socket the door can read and write.
bool IsStreamSocketHandle(int handle);

// The handle stands for a line the door can use as plain bytes (a serial
// line, a pipe): an open descriptor on Linux. Windows has no such line for
// the door yet, so there it is always false.
bool IsOpenLineHandle(int handle);

}  // namespace gyr
