#include "realhost/CharsetProbe.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace gyr {
namespace {

// Column 1, "ç" in UTF-8 (one narrow column in every UTF-8 terminal, "├º" in
// CP437), then the cursor report.
constexpr std::string_view kProbe = "\r\xC3\xA7\x1B[6n";
constexpr std::string_view kWipe = "\r\x1B[K";
constexpr int kUtf8Column = 2;
constexpr std::size_t kMaxDigits = 5;

// Picks the cursor report ESC [ row ; column R out of the bytes the terminal
// sends; everything else is the caller's.
class ReportFinder {
 public:
  explicit ReportFinder(std::string& keys) : keys_(keys) {}

  void Feed(std::uint8_t byte) {
    if (found_) {
      keys_ += static_cast<char>(byte);
    } else if (held_.empty()) {
      if (byte == 0x1B) {
        held_ += static_cast<char>(byte);
      } else {
        keys_ += static_cast<char>(byte);
      }
    } else if (!Extends(byte)) {
      // Not a report after all (an arrow key, a lone Esc): the caller's keys.
      GiveBackHeld();
      inColumn_ = false;
      digits_ = 0;
      column_ = 0;
      Feed(byte);
    } else if (byte == 'R') {
      found_ = true;
      held_.clear();
    } else {
      held_ += static_cast<char>(byte);
    }
  }

  // The caller's bytes held back in case they began the report.
  void GiveBackHeld() {
    keys_ += held_;
    held_.clear();
  }

  bool Found() const { return found_; }
  int Column() const { return column_; }

 private:
  // Whether the held bytes and this one may still be the report.
  bool Extends(std::uint8_t byte) {
    if (held_.size() == 1) return byte == '[';
    if (byte >= '0' && byte <= '9') {
      if (digits_ == kMaxDigits) return false;
      ++digits_;
      if (inColumn_) column_ = column_ * 10 + (byte - '0');
      return true;
    }
    if (digits_ == 0) return false;
    if (!inColumn_ && byte == ';') {
      inColumn_ = true;
      digits_ = 0;
      return true;
    }
    return inColumn_ && byte == 'R';
  }

  std::string& keys_;
  std::string held_;
  bool inColumn_ = false;
  std::size_t digits_ = 0;
  int column_ = 0;
  bool found_ = false;
};

bool Send(Connection& connection, std::string_view bytes) {
  return connection.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

bool RemoveCursorReport(std::string& bytes) {
  std::string rest;
  ReportFinder finder(rest);
  for (const char c : bytes) finder.Feed(static_cast<std::uint8_t>(c));
  finder.GiveBackHeld();
  if (!finder.Found()) return false;
  bytes = std::move(rest);
  return true;
}

CharsetAnswer ProbeCharset(Connection& connection, HostClock& clock, int timeoutMs) {
  CharsetAnswer answer;
  if (!Send(connection, kProbe)) return answer;
  ReportFinder finder(answer.keys);
  const std::int64_t deadline = clock.MonotonicMs() + timeoutMs;
  while (!finder.Found()) {
    const std::int64_t left = deadline - clock.MonotonicMs();
    if (left <= 0) break;
    std::uint8_t buffer[64];
    const int count = connection.Read(buffer, sizeof buffer, static_cast<int>(left));
    if (count < 0) break;  // gone: the host finds out on its own first read
    for (int i = 0; i < count; ++i) finder.Feed(buffer[i]);
  }
  finder.GiveBackHeld();
  answer.answered = finder.Found();
  answer.utf8 = answer.answered && finder.Column() == kUtf8Column;
  Send(connection, kWipe);
  return answer;
}

}  // namespace gyr
