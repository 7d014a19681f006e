#include "link/FdConnection.h"

namespace gyr {

// Reading and the descriptor itself are each platform's (linux/, windows/);
// the bounded write's outcome means the same on both.
bool FdConnection::Write(const std::uint8_t* data, std::size_t size) {
  if (gone_ || fd_ < 0) return false;
  const WriteEnd end = WriteBounded(fd_, socket_, data, size, limits_);
  if (end == WriteEnd::Done) return true;
  stalled_ = end == WriteEnd::Stalled;
  gone_ = true;
  return false;
}

}  // namespace gyr
