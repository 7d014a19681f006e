/*
 * Waits for one socket by calling select() in slices of at most 100 ms and looks at the hang-up
 * signal and the time left before each slice.
 */
#include "link/windows/WinSock.h"

#include <algorithm>
#include <chrono>

#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

using Clock = std::chrono::steady_clock;

// How soon a wait sees a hang-up signal.
constexpr int kSliceMs = 100;

}  // namespace

int WaitForSocket(SOCKET socket, bool forWriting, int timeoutMs) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    if (HangUpSignalled()) return 0;
    int wait = kSliceMs;
    if (timeoutMs >= 0) {
      const auto spent =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (spent >= timeoutMs) return 0;
      // With timeoutMs 250 and 200 ms spent, the last slice is 50 ms; spent is below timeoutMs
      // here, so the cast cannot overflow.
      wait = std::min(wait, timeoutMs - static_cast<int>(spent));
    }
    // select() overwrites its sets, so each round builds them anew.
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);
    timeval limit{wait / 1000, (wait % 1000) * 1000};
    const int result = forWriting ? ::select(0, nullptr, &ready, &failed, &limit)
                                  : ::select(0, &ready, nullptr, &failed, &limit);
    if (result == SOCKET_ERROR) return ::WSAGetLastError() == WSAEINTR ? 0 : -1;
    if (result > 0) return 1;
  }
}

}  // namespace gyr
