/*
 * Reads drain the held bytes first, without waiting; the inner connection and its timeout come
 * into play once none are left.
 */
#include "host/HeldInputConnection.h"

#include <algorithm>

namespace gyr {

int HeldInputConnection::Read(std::uint8_t* buffer, int size, int timeoutMs) {
  if (held_.empty() || size <= 0) return inner_->Read(buffer, size, timeoutMs);
  const auto count = std::min(held_.size(), static_cast<std::size_t>(size));
  std::copy_n(held_.begin(), count, buffer);
  held_.erase(0, count);
  return static_cast<int>(count);
}

}  // namespace gyr
