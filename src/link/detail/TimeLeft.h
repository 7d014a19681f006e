// What is left of the bounded waits of a caller's line: the read timeout,
// and a write's stall and total limits.
#pragma once

#include <algorithm>
#include <chrono>

namespace gyr::link_detail {

using Clock = std::chrono::steady_clock;

// What is left of limitMs since from: 0 when it is up; -1 stays "no limit".
inline int MsLeft(int limitMs, Clock::time_point from) {
  if (limitMs < 0) return -1;
  const auto spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
  return spent >= limitMs ? 0 : limitMs - static_cast<int>(spent);
}

// The sooner of two waits, where -1 is no limit.
inline int Shorter(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace gyr::link_detail
