/*
 * Turns a served caller into a door visit. RunServedDoor copies what the server learned into a
 * Caller, opens the connection over its socket and passes both to RunVisit, whose result it
 * returns. ServedConnection gives out the keys the server read ahead, then reads from the telnet
 * connection it wraps.
 */
#include "server/linux/ServedDoor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "link/ForwardingConnection.h"
#include "link/TelnetConnection.h"
#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

// The caller's telnet connection with what the server read ahead in front.
class ServedConnection final : public ForwardingConnection {
 public:
  ServedConnection(int socket, std::string leftover, bool dropLineFeed)
      : ForwardingConnection(std::make_unique<TelnetConnection>(socket)),
        leftover_(std::move(leftover)),
        dropLineFeed_(dropLineFeed) {}

  int Read(std::uint8_t* buffer, int size, int timeoutMs) override {
    if (size <= 0) return Inner().Read(buffer, size, timeoutMs);
    // With "abc" left over and room for 2, the first Read gives "ab" and the next "c"; only a
    // later one touches the socket.
    if (taken_ < leftover_.size()) {
      const std::size_t count = std::min(leftover_.size() - taken_, static_cast<std::size_t>(size));
      std::memcpy(buffer, leftover_.data() + taken_, count);
      taken_ += count;
      return static_cast<int>(count);
    }
    const int count = Inner().Read(buffer, size, timeoutMs);
    // Looks only at the first bytes to arrive; a read that brings none leaves the flag set. An LF
    // followed by "x" comes out as "x" with count 1.
    if (count > 0 && dropLineFeed_) {
      dropLineFeed_ = false;
      if (buffer[0] == '\n' || buffer[0] == 0) {
        std::memmove(buffer, buffer + 1, static_cast<std::size_t>(count - 1));
        return count - 1;  // may be 0: nothing else came
      }
    }
    return count;
  }

 private:
  std::string leftover_;
  std::size_t taken_ = 0;
  bool dropLineFeed_;
};

}  // namespace

std::unique_ptr<Connection> OpenServedConnection(const ServedCaller& caller) {
  // With keys left over, the socket's next byte no longer directly follows the Enter, so nothing
  // is dropped.
  return std::make_unique<ServedConnection>(static_cast<int>(caller.socket), caller.leftover,
                                            caller.dropLineFeed && caller.leftover.empty());
}

int RunServedDoor(const ServedCaller& served, const ServedDoorOptions& options, DoorEntry door) {
  WatchHangUpSignals();
  Caller caller;
  // The server let only printable ASCII into the name, so it is the same
  // text in CP437.
  caller.name = served.name;
  caller.terminalFlags = kTerminalAnsi;
  caller.node = served.node;
  caller.nodeCount = served.nodeCount;
  caller.utf8 = served.utf8;
  caller.systemPath = options.systemPath;
  caller.line = "telnet from " + served.address;
  return RunVisit(caller, OpenServedConnection(served), options.visit, door);
}

}  // namespace gyr
