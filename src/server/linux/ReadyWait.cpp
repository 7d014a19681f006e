/*
 * Waits on many sockets at once with poll. After Clear, each Add enters a socket and returns its
 * place; Wait fills in the results, and Readable and Writable look them up by that place, which
 * holds until the next Clear.
 */
#include "server/ReadyWait.h"

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace gyr {

struct ReadyWait::Set {
  std::vector<pollfd> entries;
};

ReadyWait::ReadyWait() : set_(std::make_unique<Set>()) {}

ReadyWait::~ReadyWait() = default;

// poll() has no fixed set: the descriptor limit bounds it instead.
std::size_t ReadyWait::Capacity() { return std::numeric_limits<std::size_t>::max(); }

void ReadyWait::Clear() { set_->entries.clear(); }

std::size_t ReadyWait::Add(SocketId socket, bool read, bool write) {
  short events = 0;
  if (read) events |= POLLIN;
  if (write) events |= POLLOUT;
  // poll() passes over a negative descriptor.
  set_->entries.push_back({socket == kNoSocket ? -1 : static_cast<int>(socket), events, 0});
  return set_->entries.size() - 1;
}

bool ReadyWait::Wait(int timeoutMs) {
  // Cleared so that an interrupted poll, which counts as success, leaves no entry looking ready
  // from the wait before.
  for (pollfd& entry : set_->entries) entry.revents = 0;
  if (::poll(set_->entries.data(), set_->entries.size(), timeoutMs) >= 0 || errno == EINTR) {
    return true;
  }
  error_ = std::strerror(errno);
  return false;
}

bool ReadyWait::Readable(std::size_t place) const {
  // A hang-up or error counts as readable, so that the read that follows finds out about it.
  return place < set_->entries.size() &&
         (set_->entries[place].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool ReadyWait::Writable(std::size_t place) const {
  return place < set_->entries.size() && (set_->entries[place].revents & POLLOUT) != 0;
}

}  // namespace gyr
