#include "link/FdConnection.h"

#include <windows.h>

#include <chrono>

#include "link/detail/TimeLeft.h"
#include "link/windows/WinSock.h"
#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

using link_detail::Clock;
using link_detail::MsLeft;

// One read of what waits on the socket: the count, 0 when nothing was
// there after all, -1 when the caller is gone. Like send(), recv() may be
// refused on a handed-over handle; ReadFile reads it then.
int ReceivePiece(SOCKET socket, std::uint8_t* buffer, int size) {
  const int count = ::recv(socket, reinterpret_cast<char*>(buffer), size, 0);
  if (count > 0) return count;
  if (count == 0) return -1;  // the caller closed the connection
  const int error = ::WSAGetLastError();
  if (error == WSAEWOULDBLOCK || error == WSAEINTR) return 0;
  if (error != WSAENOTSOCK) return -1;
  DWORD read = 0;
  if (!::ReadFile(reinterpret_cast<HANDLE>(socket), buffer, static_cast<DWORD>(size), &read,
                  nullptr) ||
      read == 0) {
    return -1;
  }
  return static_cast<int>(read);
}

}  // namespace

// The socket is the host's: WinSock is started for the door's own calls,
// and the handle is neither shut down nor closed here. The host closes it
// once the door has ended, and the process's end drops the door's use.
FdConnection::FdConnection(int fd) : fd_(fd), socket_(true) {
  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) gone_ = true;
}

// After a failed start this only says that WinSock was not started.
FdConnection::~FdConnection() { ::WSACleanup(); }

int FdConnection::Read(std::uint8_t* buffer, int size, int timeoutMs) {
  if (gone_ || fd_ < 0) return -1;
  if (size <= 0) return 0;
  const SOCKET socket = SocketOf(fd_);
  const Clock::time_point start = Clock::now();
  for (;;) {
    const int ready = WaitForSocket(socket, false, MsLeft(timeoutMs, start));
    if (ready == 0) return 0;
    if (ready > 0) {
      const int count = ReceivePiece(socket, buffer, size);
      if (count > 0) return count;
      if (count == 0) {
        if (MsLeft(timeoutMs, start) == 0) return 0;
        continue;
      }
    }
    gone_ = true;  // end of input or a failed socket: the caller is gone
    return -1;
  }
}

}  // namespace gyr
