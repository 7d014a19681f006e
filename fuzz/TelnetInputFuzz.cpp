// A telnet client's byte stream, commands and negotiations mixed in with the
// keys, read through the connection of socket doors. What comes out is data
// only; written back, every 0xFF of it goes out doubled.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "FuzzSupport.h"
#include "link/TelnetConnection.h"

namespace {

using gyr::fuzz::Fail;
using gyr::fuzz::Require;

void WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) Fail("cannot feed the socket");
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Everything the connection sends until it closes its end. It runs beside
// the reads, as a client would: the connection answers negotiations, and a
// client that never reads would block it once the socket is full.
std::string ReadUntilClosed(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Large inputs would fill the socket before anything reads it.
  if (size > 64 * 1024) return 0;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) Fail("socketpair failed");
  const int client = fds[1];
  std::string sent;
  std::thread listener([&sent, client] { sent = ReadUntilClosed(client); });

  std::string received;
  std::string doubled;  // what a write of the data must put on the line
  {
    gyr::TelnetConnection connection(fds[0]);  // closes fds[0] when it goes
    WriteAll(client, data, size);
    ::shutdown(client, SHUT_WR);

    // Small reads of a size the input picks, so that decoded data is also
    // handed out in parts.
    const int chunk = size == 0 ? 1 : 1 + data[0] % 32;
    std::uint8_t buffer[32];
    for (;;) {
      const int n = connection.Read(buffer, chunk, 1000);
      if (n < 0) break;
      Require(n > 0, "a read timed out with the whole stream already sent");
      Require(n <= chunk, "a read gave more than asked");
      received.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    }
    Require(received.size() <= size, "more data out than bytes in");

    if (connection.Write(reinterpret_cast<const std::uint8_t*>(received.data()), received.size())) {
      for (const char c : received) {
        doubled += c;
        if (static_cast<std::uint8_t>(c) == 0xFF) doubled += c;
      }
    }
  }
  listener.join();
  ::close(client);
  // The answers to the client's negotiation come first, the data last.
  Require(sent.size() >= doubled.size() &&
              sent.compare(sent.size() - doubled.size(), doubled.size(), doubled) == 0,
          "the output does not end with the data, 0xFF doubled");
  return 0;
}
