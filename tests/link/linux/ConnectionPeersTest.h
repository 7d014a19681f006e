// Descriptor pairs shared by the connection tests: the door's end goes to the
// connection under test, the peer end plays the caller's side.
#pragma once

#include <string>

namespace gyr::testing {

struct DescriptorPair {
  int door = -1;  // handed to a connection, which closes it
  int peer = -1;  // closed by the pair unless released
  ~DescriptorPair();
  void ClosePeer();
};

DescriptorPair StreamSocketPair();
DescriptorPair PipeToPeer();  // door: the write end; peer: the read end

// Writes all of bytes to fd; false when it cannot.
bool WriteAll(int fd, const std::string& bytes);
// Reads what fd brings within timeoutMs, stopping early once count bytes came.
std::string ReadFor(int fd, std::size_t count, int timeoutMs);

}  // namespace gyr::testing
