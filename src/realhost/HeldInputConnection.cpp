/*
 * Serves reads from the held bytes first and from the inner connection once they are used up.
 * While the window opened by DropLateReport lasts, each inner read is searched for a cursor
 * report, until one is found.
 */
#include "realhost/HeldInputConnection.h"

#include <algorithm>

#include "realhost/CharsetProbe.h"

namespace gyr {

void HeldInputConnection::DropLateReport(std::unique_ptr<HostClock> clock, int windowMs) {
  clock_ = std::move(clock);
  lateReportUntilMs_ = clock_->MonotonicMs() + windowMs;
  lookingForReport_ = true;
}

int HeldInputConnection::Read(std::uint8_t* buffer, int size, int timeoutMs) {
  if (!held_.empty() && size > 0) {
    const auto count = std::min(held_.size(), static_cast<std::size_t>(size));
    std::copy_n(held_.begin(), count, buffer);
    held_.erase(0, count);
    return static_cast<int>(count);
  }
  const int count = Inner().Read(buffer, size, timeoutMs);
  if (count <= 0 || !lookingForReport_) return count;
  if (clock_->MonotonicMs() > lateReportUntilMs_) {
    lookingForReport_ = false;
    return count;
  }
  std::string bytes(buffer, buffer + count);
  if (!RemoveCursorReport(bytes)) return count;
  lookingForReport_ = false;
  std::copy(bytes.begin(), bytes.end(), buffer);
  // A read that held nothing but the report returns 0, which RealHost takes as no input yet; only
  // a negative count means the line is gone.
  return static_cast<int>(bytes.size());
}

}  // namespace gyr
