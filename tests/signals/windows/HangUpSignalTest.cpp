#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <thread>

#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

// Ctrl+Break in the door's console is noted as a request to stop (SIGINT's
// part on Linux), not as the caller's hang-up, and does not end the process.
TEST(HangUpSignal, CtrlBreakIsNotedAsARequestToStop) {
  WatchHangUpSignals();
  EXPECT_FALSE(HangUpSignalled());
  // A test runs without a console of its own when CTest starts it.
  if (!::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0) &&
      !(::AllocConsole() && ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0))) {
    GTEST_SKIP() << "no console to send the event to";
  }
  // The console calls the handler on a thread of its own.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!HangUpSignalled() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(HangUpSignalled());
  EXPECT_FALSE(HangUpWasSighup());
}

}  // namespace
}  // namespace gyr
