#include "link/BoundedWrite.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

#include "link/detail/TimeLeft.h"
#include "link/windows/WinSock.h"
#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

using link_detail::Clock;
using link_detail::MsLeft;
using link_detail::Shorter;

// A socket that select() calls writable takes this much without waiting:
// the door writes no more at a time, so that no send outlasts the limits.
constexpr std::size_t kPieceBytes = 512;

// Sends one piece: the bytes sent, 0 when the socket has no room now, -1
// when the caller is gone. A socket whose provider refuses send() on a
// handed-over handle (Wine, some layered providers: WSAENOTSOCK) still
// takes WriteFile on the same handle.
long SendPiece(SOCKET socket, bool trySend, const std::uint8_t* data, std::size_t size) {
  if (trySend) {
    const int sent = ::send(socket, reinterpret_cast<const char*>(data), static_cast<int>(size), 0);
    if (sent >= 0) return sent;
    const int error = ::WSAGetLastError();
    if (error == WSAEWOULDBLOCK || error == WSAEINTR) return 0;
    if (error != WSAENOTSOCK) return -1;
  }
  DWORD written = 0;
  if (!::WriteFile(reinterpret_cast<HANDLE>(socket), data, static_cast<DWORD>(size), &written,
                   nullptr)) {
    return -1;
  }
  return static_cast<long>(written);
}

}  // namespace

bool IsSocketDescriptor(int fd) {
  const SOCKET socket = SocketOf(fd);
  u_long waiting = 0;
  return socket != INVALID_SOCKET && ::ioctlsocket(socket, FIONREAD, &waiting) == 0;
}

WriteEnd WriteBounded(int fd, bool socket, const std::uint8_t* data, std::size_t size,
                      const WriteLimits& limits) {
  const SOCKET handle = SocketOf(fd);
  const Clock::time_point start = Clock::now();
  Clock::time_point progress = start;
  while (size > 0) {
    if (HangUpSignalled()) return WriteEnd::Signalled;
    const int wait = Shorter(MsLeft(limits.stallMs, progress), MsLeft(limits.totalMs, start));
    if (wait == 0) return WriteEnd::Stalled;
    const int ready = WaitForSocket(handle, true, wait);
    if (ready < 0) return WriteEnd::Gone;
    if (ready == 0) continue;  // the next pass sees the time is up, or the signal
    const long count = SendPiece(handle, socket, data, std::min(size, kPieceBytes));
    if (count < 0) return WriteEnd::Gone;
    if (count > 0) {
      data += count;
      size -= static_cast<std::size_t>(count);
      progress = Clock::now();
    }
  }
  return WriteEnd::Done;
}

}  // namespace gyr
