#include "link/Handles.h"

#include "link/windows/WinSock.h"

namespace gyr {

bool IsStreamSocketHandle(int handle) {
  const SOCKET socket = SocketOf(handle);
  if (socket == INVALID_SOCKET) return false;
  WinSockUse winsock;
  int type = 0;
  int length = sizeof type;
  if (::getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) == 0) {
    return type == SOCK_STREAM;
  }
  // Some socket providers (and Wine, for a socket inherited from another
  // process) answer only part of the calls on a handed-over socket: one that
  // can tell how many bytes wait on it is a socket the door can read.
  u_long waiting = 0;
  return ::WSAGetLastError() == WSAENOTSOCK && ::ioctlsocket(socket, FIONREAD, &waiting) == 0;
}

bool IsOpenLineHandle(int /*handle*/) { return false; }

}  // namespace gyr
