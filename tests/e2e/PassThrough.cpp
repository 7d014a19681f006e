/*
 * Relays bytes between two socket pairs on a background thread, undoing telnet on the way from the
 * caller to the door and doubling 0xFF on the way back. The constructor makes both pairs before it
 * starts the thread, and Run then works on the inner ends, callerSide_ and doorSide_. Either side
 * ending makes Run shut down the other and return. The destructor stops and joins the thread
 * before it closes the inner ends.
 */
#include "PassThrough.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace gyr::testing {
namespace {

constexpr unsigned char kIac = 0xFF;

// Empty input succeeds without a write, so a read that held nothing but telnet commands does not
// end the relay.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The client's telnet stream as data bytes: IAC IAC is one 0xFF; IAC with
// WILL, WONT, DO or DONT takes one more byte; any other IAC pair is dropped.
class TelnetDecoder {
 public:
  // state_ outlives the call, so a command cut between two reads still decodes. FF FD 18 41 gives
  // just 41, wherever it is split.
  std::string Feed(const unsigned char* bytes, std::size_t size) {
    std::string data;
    for (std::size_t i = 0; i < size; ++i) {
      const unsigned char b = bytes[i];
      switch (state_) {
        case State::Data:
          if (b == kIac) {
            state_ = State::Iac;
          } else {
            data += static_cast<char>(b);
          }
          break;
        case State::Iac:
          if (b == kIac) {
            data += static_cast<char>(kIac);
            state_ = State::Data;
          } else if (b >= 251 && b <= 254) {
            state_ = State::Option;
          } else {
            state_ = State::Data;
          }
          break;
        case State::Option:
          state_ = State::Data;
          break;
      }
    }
    return data;
  }

 private:
  enum class State { Data, Iac, Option };
  State state_ = State::Data;
};

}  // namespace

PassThrough::PassThrough() {
  int callerPair[2];
  int doorPair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, callerPair) != 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, doorPair) != 0) {
    ::close(callerPair[0]);
    ::close(callerPair[1]);
    return;
  }
  caller = ByteStream(callerPair[0]);
  callerSide_ = callerPair[1];
  doorSide_ = doorPair[0];
  doorEnd = doorPair[1];
  thread_ = std::thread([this] { Run(); });
}

PassThrough::~PassThrough() {
  stop_ = true;
  HandOver();
  if (thread_.joinable()) thread_.join();
  if (callerSide_ >= 0) ::close(callerSide_);
  if (doorSide_ >= 0) ::close(doorSide_);
}

void PassThrough::HandOver() {
  // While this process holds its copy open, the door's exit does not show as end of file on
  // doorSide_.
  if (doorEnd >= 0) ::close(doorEnd);
  doorEnd = -1;
}

void PassThrough::Run() {
  TelnetDecoder decoder;
  unsigned char buffer[4096];
  while (!stop_) {
    pollfd fds[2] = {{callerSide_, POLLIN, 0}, {doorSide_, POLLIN, 0}};
    // The 50 ms limit is what lets the loop notice stop_ when both sides are silent.
    if (::poll(fds, 2, 50) <= 0) continue;
    // Any event counts, not just POLLIN: a hang-up must reach the read, which reports the end.
    if (fds[0].revents != 0) {
      const ssize_t n = ::read(callerSide_, buffer, sizeof buffer);
      if (n <= 0) {
        // The caller hung up: the door sees its socket end.
        ::shutdown(doorSide_, SHUT_RDWR);
        return;
      }
      if (!WriteAll(doorSide_, decoder.Feed(buffer, static_cast<std::size_t>(n)))) return;
    }
    if (fds[1].revents != 0) {
      const ssize_t n = ::read(doorSide_, buffer, sizeof buffer);
      if (n <= 0) {
        ::shutdown(callerSide_, SHUT_RDWR);
        return;
      }
      std::string escaped;
      for (ssize_t i = 0; i < n; ++i) {
        escaped += static_cast<char>(buffer[i]);
        if (buffer[i] == kIac) escaped += static_cast<char>(kIac);
      }
      if (!WriteAll(callerSide_, escaped)) return;
    }
  }
}

}  // namespace gyr::testing
