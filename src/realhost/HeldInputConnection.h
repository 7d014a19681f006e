// The connection of a local game as the charset probe leaves it: first the
// bytes the caller sent while the probe waited, then the connection itself.
// When the probe gave up waiting, the terminal's answer may still come; it is
// dropped, once, so that its digits and 'R' never reach the door as keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "link/ForwardingConnection.h"
#include "realhost/HostClock.h"

namespace gyr {

class HeldInputConnection final : public ForwardingConnection {
 public:
  HeldInputConnection(std::unique_ptr<Connection> inner, std::string held)
      : ForwardingConnection(std::move(inner)), held_(std::move(held)) {}

  // Drops the first cursor report that arrives within windowMs from now.
  // A report cut across two reads is left as it is.
  void DropLateReport(std::unique_ptr<HostClock> clock, int windowMs);

  int Read(std::uint8_t* buffer, int size, int timeoutMs) override;

 private:
  std::string held_;
  std::unique_ptr<HostClock> clock_;
  bool lookingForReport_ = false;
  std::int64_t lateReportUntilMs_ = 0;
};

}  // namespace gyr
