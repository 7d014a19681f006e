// A stand-in for the loopback pass-through Synchronet hands a socket door:
// the caller's telnet client on one side, the door's socket on the other.
// The pass-through does the telnet work itself: towards the door it undoes
// IAC IAC and drops the client's commands, towards the caller it doubles
// every 0xFF. A door that also doubles 0xFF shows it twice to the caller.
#pragma once

#include <atomic>
#include <thread>

#include "BinaryRun.h"

namespace gyr::testing {

class PassThrough {
 public:
  PassThrough();
  ~PassThrough();
  PassThrough(const PassThrough&) = delete;
  PassThrough& operator=(const PassThrough&) = delete;

  // The door owns doorEnd once it runs: the test's copy must go.
  void HandOver();

  ByteStream caller;  // the caller's telnet client: what it reads, where it types
  int doorEnd = -1;   // the socket to name in DOOR32.SYS

 private:
  void Run();

  int callerSide_ = -1;
  int doorSide_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace gyr::testing
