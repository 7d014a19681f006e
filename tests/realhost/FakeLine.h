// A scripted caller for the real host: bytes that arrive at given times on a
// virtual clock, a hang-up, a line that fails to send; everything the host
// sends is kept.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "link/Connection.h"
#include "realhost/HostClock.h"

namespace gyr::testing {

class FakeClock final : public HostClock {
 public:
  std::int64_t MonotonicMs() override { return microseconds_ / 1000; }
  std::uint32_t WallSeconds() override {
    return 1'700'000'000u + static_cast<std::uint32_t>(microseconds_ / 1'000'000);
  }
  void SleepMicroseconds(int microseconds) override {
    microseconds_ += microseconds;
    ++sleeps_;
  }
  void AdvanceMs(std::int64_t ms) { microseconds_ += ms * 1000; }
  std::int64_t Microseconds() const { return microseconds_; }
  int Sleeps() const { return sleeps_; }

 private:
  std::int64_t microseconds_ = 0;
  int sleeps_ = 0;
};

struct LineState {
  struct Arrival {
    std::int64_t atMs;
    std::string bytes;  // empty: the caller hangs up here
  };
  std::deque<Arrival> arrivals;
  std::string sent;
  int writes = 0;
  int failWritesFrom = -1;  // this write and all after it fail
  bool stalls = false;      // a write that fails gave up on its limits
  // The write limits last set; {0, 0} until the host sets them.
  int stallMs = 0;
  int totalMs = 0;
  int reads = 0;
  int waits = 0;  // reads that could wait (a timeout above 0): wake-ups on a real line
};

class FakeLine final : public Connection {
 public:
  FakeLine(std::shared_ptr<LineState> state, FakeClock* clock) : state_(state), clock_(clock) {}

  int Read(std::uint8_t* buffer, int size, int timeoutMs) override {
    ++state_->reads;
    if (timeoutMs > 0) ++state_->waits;
    auto& arrivals = state_->arrivals;
    if (arrivals.empty()) {
      clock_->AdvanceMs(timeoutMs);
      return 0;
    }
    LineState::Arrival& next = arrivals.front();
    const std::int64_t now = clock_->MonotonicMs();
    if (next.atMs > now) {
      if (next.atMs > now + timeoutMs) {
        clock_->AdvanceMs(timeoutMs);
        return 0;
      }
      clock_->AdvanceMs(next.atMs - now);
    }
    if (next.bytes.empty()) return -1;  // stays: every later read fails too
    const int count = std::min(size, static_cast<int>(next.bytes.size()));
    for (int i = 0; i < count; ++i) buffer[i] = static_cast<std::uint8_t>(next.bytes[i]);
    next.bytes.erase(0, static_cast<std::size_t>(count));
    if (next.bytes.empty()) arrivals.pop_front();
    return count;
  }

  bool Write(const std::uint8_t* data, std::size_t size) override {
    const int index = state_->writes++;
    if (state_->failWritesFrom >= 0 && index >= state_->failWritesFrom) return false;
    state_->sent.append(reinterpret_cast<const char*>(data), size);
    return true;
  }
  void SetWriteLimits(int stallMs, int totalMs) override {
    state_->stallMs = stallMs;
    state_->totalMs = totalMs;
  }
  bool WriteStalled() const override {
    return state_->stalls && state_->failWritesFrom >= 0 && state_->writes > state_->failWritesFrom;
  }

 private:
  std::shared_ptr<LineState> state_;
  FakeClock* clock_;
};

}  // namespace gyr::testing
