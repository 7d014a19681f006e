/*
 * Limits log lines with one window per address, opened by that address's first line. Allow counts
 * lines as written or dropped and reports the drops when a later line opens a new window; Sweep
 * reports and forgets the windows that have run out, which also makes room for new addresses.
 */
#include "server/LogThrottle.h"

namespace gyr {
namespace {

constexpr std::int64_t kSecondMs = 1000;

}  // namespace

std::string LogThrottle::Note(const std::string& address, long dropped) {
  return std::to_string(dropped) + (dropped == 1 ? " line" : " lines") + " about " + address +
         " left out";
}

bool LogThrottle::Allow(const std::string& address, std::int64_t nowMs,
                        std::vector<std::string>& notes) {
  auto it = windows_.find(address);
  if (it == windows_.end()) {
    // A full map turns away only new addresses; those already in it keep their windows.
    if (windows_.size() >= kMaxAddresses) {
      ++droppedUnknown_;
      return false;
    }
    it = windows_.emplace(address, Window{nowMs, 0, 0}).first;
  }
  Window& window = it->second;
  // Five lines at 0 ms pass and a sixth at 400 is dropped; a line at 1000 adds the note "1 line
  // about ... left out" and passes.
  if (nowMs - window.startMs >= kSecondMs) {
    if (window.dropped > 0) notes.push_back(Note(address, window.dropped));
    window = Window{nowMs, 0, 0};
  }
  if (window.written < kLinesPerSecond) {
    ++window.written;
    return true;
  }
  ++window.dropped;
  return false;
}

std::vector<std::string> LogThrottle::Sweep(std::int64_t nowMs) {
  std::vector<std::string> notes;
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (nowMs - it->second.startMs < kSecondMs) {
      ++it;
      continue;
    }
    if (it->second.dropped > 0) notes.push_back(Note(it->first, it->second.dropped));
    it = windows_.erase(it);
  }
  if (droppedUnknown_ > 0) {
    notes.push_back(Note("other addresses", droppedUnknown_));
    droppedUnknown_ = 0;
  }
  return notes;
}

std::string AddressWithoutPort(const std::string& address) {
  // The last colon precedes the port, so "[::1]:2323" gives "[::1]".
  const auto colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0) return address;
  return address.substr(0, colon);
}

}  // namespace gyr
