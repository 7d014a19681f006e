// A real host on a scripted line and a fake clock, for the tests of the
// real host and of the door's key reading on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeLine.h"
#include "realhost/HeldInputConnection.h"
#include "realhost/RealHost.h"
#include "support/AnsiTerminal.h"
#include "support/TempDir.h"

namespace gyr::testing {

// A real host on a scripted line, with a hang-up handler that counts its calls.
class RealHostTest : public ::testing::Test {
 protected:
  // behindProbe: the line as a local game's charset probe leaves it, with
  // keys read ahead in front.
  void Start(RealHostOptions options = {}, bool behindProbe = false) {
    line_ = std::make_shared<LineState>();
    auto clock = std::make_unique<FakeClock>();
    clock_ = clock.get();
    if (options.logPath.empty()) options.logPath = dir_.File("test.log");
    utf8_ = options.utf8;
    std::unique_ptr<Connection> line = std::make_unique<FakeLine>(line_, clock_);
    if (behindProbe) line = std::make_unique<HeldInputConnection>(std::move(line), "");
    host_ = std::make_unique<RealHost>(std::move(line), options, std::move(clock));
    host_->Variables().systemPath = dir_.Path();
    host_->SetHangUpHandler([this] { ++hangUps_; });
  }
  void Arrive(std::int64_t atMs, std::string bytes) {
    line_->arrivals.push_back({atMs, std::move(bytes)});
  }
  void HangUpAt(std::int64_t atMs) { line_->arrivals.push_back({atMs, ""}); }
  // The keys the door gets from pieces that arrive 10 ms apart, until the
  // line drops after the last one.
  std::string KeysOf(const std::vector<std::string>& pieces) {
    std::int64_t at = 0;
    for (const std::string& piece : pieces) Arrive(at += 10, piece);
    HangUpAt(at + 10);
    std::string keys;
    try {
      for (;;) keys += static_cast<char>(host_->WaitKey());
    } catch (const DoorExit&) {
    }
    return keys;
  }
  std::int64_t NowMs() const { return clock_->MonotonicMs(); }
  // The screen the bytes sent so far draw.
  AnsiTerminal Screen() const {
    AnsiTerminal terminal(utf8_);
    terminal.Feed("\x1b[0m\x1b[2J\x1b[H");
    terminal.Feed(line_->sent);
    return terminal;
  }
  std::string Row(const AnsiTerminal& screen, int row) const {
    std::string text;
    for (int c = 1; c <= 80; ++c) text += static_cast<char>(screen.At(c, row).glyph);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  TempDir dir_;
  std::shared_ptr<LineState> line_;
  FakeClock* clock_ = nullptr;
  std::unique_ptr<RealHost> host_;
  int hangUps_ = 0;
  bool utf8_ = false;
};

}  // namespace gyr::testing
