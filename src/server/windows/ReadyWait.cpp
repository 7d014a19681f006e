// select() rather than WSAPoll, which Wine does not carry out reliably. The
// set's size is fixed when winsock2.h is read: this file raises it from 64.
#define FD_SETSIZE 1024
#include "server/ReadyWait.h"

#include <algorithm>
#include <string>
#include <vector>
#include <winsock2.h>

namespace gyr {
namespace {

// The events that end the server (the console's) or a door (its process)
// do not wake select(): the loop looks at them at least this often.
constexpr int kLongestSelectMs = 100;

}  // namespace

struct ReadyWait::Set {
  struct Entry {
    SocketId socket;
    bool read;
    bool write;
  };
  std::vector<Entry> entries;
  fd_set readable;
  fd_set writable;
  fd_set failed;
};

ReadyWait::ReadyWait() : set_(std::make_unique<Set>()) {}

ReadyWait::~ReadyWait() = default;

std::size_t ReadyWait::Capacity() { return FD_SETSIZE; }

void ReadyWait::Clear() { set_->entries.clear(); }

std::size_t ReadyWait::Add(SocketId socket, bool read, bool write) {
  set_->entries.push_back({socket, read, write});
  return set_->entries.size() - 1;
}

bool ReadyWait::Wait(int timeoutMs) {
  Set& set = *set_;
  FD_ZERO(&set.readable);
  FD_ZERO(&set.writable);
  FD_ZERO(&set.failed);
  std::size_t watched = 0;
  for (const Set::Entry& entry : set.entries) {
    if (entry.socket == kNoSocket || watched >= FD_SETSIZE) continue;
    const auto socket = static_cast<SOCKET>(entry.socket);
    if (entry.read) FD_SET(socket, &set.readable);
    if (entry.write) FD_SET(socket, &set.writable);
    FD_SET(socket, &set.failed);
    ++watched;
  }
  const int ms = std::clamp(timeoutMs, 0, kLongestSelectMs);
  if (watched == 0) {
    // select() with no socket at all fails at once on Windows.
    ::Sleep(static_cast<DWORD>(ms));
    return true;
  }
  timeval timeout{ms / 1000, (ms % 1000) * 1000};
  if (::select(0, &set.readable, &set.writable, &set.failed, &timeout) != SOCKET_ERROR) {
    return true;
  }
  const int error = ::WSAGetLastError();
  if (error == WSAEINTR) return true;
  error_ = "WinSock error " + std::to_string(error);
  return false;
}

// A connection that failed (a reset) shows in the failed set: the read that
// follows tells the loop it has ended.
bool ReadyWait::Readable(std::size_t place) const {
  if (place >= set_->entries.size() || set_->entries[place].socket == kNoSocket) return false;
  const auto socket = static_cast<SOCKET>(set_->entries[place].socket);
  return (set_->entries[place].read && FD_ISSET(socket, &set_->readable)) ||
         FD_ISSET(socket, &set_->failed);
}

bool ReadyWait::Writable(std::size_t place) const {
  if (place >= set_->entries.size() || set_->entries[place].socket == kNoSocket) return false;
  const auto socket = static_cast<SOCKET>(set_->entries[place].socket);
  return set_->entries[place].write && FD_ISSET(socket, &set_->writable);
}

}  // namespace gyr
