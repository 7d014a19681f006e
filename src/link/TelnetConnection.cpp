#include "link/TelnetConnection.h"

#include <libtelnet.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "link/LibtelnetOptions.h"

namespace gyr {
namespace {

using Clock = std::chrono::steady_clock;

int Remaining(int timeoutMs, Clock::time_point start) {
  if (timeoutMs < 0) return -1;
  const auto spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  return spent >= timeoutMs ? 0 : timeoutMs - static_cast<int>(spent);
}

}  // namespace

TelnetConnection::TelnetConnection(int socket)
    // The options a BBS has normally switched on before it starts a door
    // (the session's table): a late or repeated request from the client (DO
    // ECHO arriving after the hand-over) is answered the way the BBS answered
    // it, instead of being refused, which would turn on the client's local
    // echo. Every other option the client offers or asks for is declined.
    : raw_(socket),
      telnet_(
          telnet_init(LibtelnetOptions(TelnetSide::Door), &TelnetConnection::OnEvent, 0, this)) {
  if (telnet_ == nullptr) gone_ = true;
}

TelnetConnection::~TelnetConnection() {
  if (telnet_ != nullptr) telnet_free(telnet_);
}

void TelnetConnection::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  static_cast<TelnetConnection*>(self)->Handle(*event);
}

void TelnetConnection::Handle(const telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_DATA:
      input_.append(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_SEND:
      // Escaped output, or an answer to the client's negotiation.
      if (!gone_ &&
          !raw_.Write(reinterpret_cast<const std::uint8_t*>(event.data.buffer), event.data.size)) {
        gone_ = true;
      }
      break;
    case TELNET_EV_ERROR:
      // The state tracker cannot go on (it ran out of memory, or a
      // compressed stream broke): treat it as a lost line.
      gone_ = true;
      break;
    default:
      // Commands, negotiations, sub-negotiations and warnings: none of them
      // is a key.
      break;
  }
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
    const int count =
        raw_.Read(raw.data(), static_cast<int>(raw.size()), Remaining(timeoutMs, start));
    if (count < 0) {
      gone_ = true;
      return -1;
    }
    if (count == 0) return 0;
    telnet_recv(telnet_, reinterpret_cast<const char*>(raw.data()),
                static_cast<std::size_t>(count));
    if (taken_ < input_.size()) return TakeInput(buffer, size);
    if (gone_) return -1;
    if (Remaining(timeoutMs, start) == 0) return 0;
  }
}

bool TelnetConnection::Write(const std::uint8_t* data, std::size_t size) {
  if (gone_) return false;
  if (size > 0) telnet_send(telnet_, reinterpret_cast<const char*>(data), size);
  return !gone_;
}

}  // namespace gyr
