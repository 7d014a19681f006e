#include "link/TelnetConnection.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "link/detail/TimeLeft.h"
#include "telnet/SessionOptions.h"

namespace gyr {
namespace {

using link_detail::Clock;
using link_detail::MsLeft;

}  // namespace

TelnetConnection::TelnetConnection(int socket)
    // The options a BBS has normally switched on before it starts a door
    // (the session's table): a late or repeated request from the client (DO
    // ECHO arriving after the hand-over) is answered the way the BBS answered
    // it, instead of being refused, which would turn on the client's local
    // echo. Every other option the client offers or asks for is declined.
    : raw_(socket), codec_(SessionPolicies(TelnetSide::Door), *this) {}

void TelnetConnection::OnData(std::span<const std::uint8_t> bytes) {
  input_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void TelnetConnection::OnSend(std::span<const std::uint8_t> bytes) {
  // Escaped output, or an answer to the client's negotiation.
  if (!gone_ && !raw_.Write(bytes.data(), bytes.size())) gone_ = true;
}

int TelnetConnection::TakeInput(std::uint8_t* buffer, int size) {
  const std::size_t count = std::min(input_.size() - taken_, static_cast<std::size_t>(size));
  std::memcpy(buffer, input_.data() + taken_, count);
  taken_ += count;
  if (taken_ == input_.size()) {
    input_.clear();
    taken_ = 0;
  }
  return static_cast<int>(count);
}

int TelnetConnection::Read(std::uint8_t* buffer, int size, int timeoutMs) {
  if (size <= 0) return gone_ ? -1 : 0;
  if (taken_ < input_.size()) return TakeInput(buffer, size);
  if (gone_) return -1;
  const Clock::time_point start = Clock::now();
  std::array<std::uint8_t, 512> raw{};
  for (;;) {
    const int count = raw_.Read(raw.data(), static_cast<int>(raw.size()), MsLeft(timeoutMs, start));
    if (count < 0) {
      gone_ = true;
      return -1;
    }
    if (count == 0) return 0;
    codec_.Receive(std::span<const std::uint8_t>(raw.data(), static_cast<std::size_t>(count)));
    if (taken_ < input_.size()) return TakeInput(buffer, size);
    if (gone_) return -1;
    if (MsLeft(timeoutMs, start) == 0) return 0;
  }
}

bool TelnetConnection::Write(const std::uint8_t* data, std::size_t size) {
  if (gone_) return false;
  codec_.Send(std::span<const std::uint8_t>(data, size));
  return !gone_;
}

}  // namespace gyr
