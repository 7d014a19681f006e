// WinSock for the door's own use: a socket the host hands over needs the
// library started in this process too, or every call on it fails.
#pragma once

#include <winsock2.h>

namespace gyr {

// Starts WinSock for as long as it lives (the library counts its users).
class WinSockUse {
 public:
  WinSockUse() {
    WSADATA data;
    started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinSockUse() {
    if (started_) ::WSACleanup();
  }
  WinSockUse(const WinSockUse&) = delete;
  WinSockUse& operator=(const WinSockUse&) = delete;

 private:
  bool started_ = false;
};

// A drop file's handle as the SOCKET it names; INVALID_SOCKET for none.
inline SOCKET SocketOf(int handle) {
  return handle < 0 ? INVALID_SOCKET : static_cast<SOCKET>(static_cast<unsigned>(handle));
}

// Waits at most timeoutMs (-1: no bound) for one socket to be ready: 1 when
// it is (or has failed: the next call says which), 0 when the time ran out
// or a hang-up signal came, -1 when the wait itself failed. The wait is cut
// into short slices, because the console's control events do not interrupt
// select() the way a signal interrupts poll() on Linux.
int WaitForSocket(SOCKET socket, bool forWriting, int timeoutMs);

}  // namespace gyr
