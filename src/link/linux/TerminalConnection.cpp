/*
 * Holds a terminal in raw mode while the connection lasts and carries bytes both ways: input
 * through poll() and read(), output through WriteBounded(). Both Read() and Write() restore the
 * terminal as soon as they learn of a hang-up signal, ahead of the destructor.
 */
#include "link/linux/TerminalConnection.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "signals/HangUpSignal.h"

namespace gyr {

TerminalConnection::TerminalConnection(int inputFd, int outputFd, bool signalKeys)
    : input_(inputFd), output_(outputFd), outputSocket_(IsSocketDescriptor(outputFd)) {
  // Input that is no terminal leaves raw_ false, which makes RestoreTerminal() do nothing.
  if (!isatty(input_) || tcgetattr(input_, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  if (!signalKeys) raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // read() returns once a single byte is there and runs no timer of its own; poll() keeps the
  // timeout.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw_ = tcsetattr(input_, TCSANOW, &raw) == 0;
}

TerminalConnection::~TerminalConnection() { RestoreTerminal(); }

void TerminalConnection::RestoreTerminal() {
  if (!raw_) return;
  raw_ = false;
  tcsetattr(input_, TCSANOW, &saved_);
}

int TerminalConnection::Read(std::uint8_t* buffer, int size, int timeoutMs) {
  if (HangUpSignalled()) {
    RestoreTerminal();  // at once: the door may still take a moment to unwind
    return -1;
  }
  pollfd wanted{input_, POLLIN, 0};
  const int ready = poll(&wanted, 1, timeoutMs);
  // An interrupted wait counts as no input; a hang-up signal is then seen at the top of the next
  // Read().
  if (ready < 0) return errno == EINTR ? 0 : -1;
  if (ready == 0) return 0;
  if (wanted.revents & POLLNVAL) return -1;
  const ssize_t count = read(input_, buffer, static_cast<std::size_t>(size));
  if (count > 0) return static_cast<int>(count);
  if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  return -1;  // end of input: the terminal or the pipe is closed
}

bool TerminalConnection::Write(const std::uint8_t* data, std::size_t size) {
  const WriteEnd end = WriteBounded(output_, outputSocket_, data, size, limits_);
  if (end == WriteEnd::Done) return true;
  // Lets WriteStalled() tell a caller who stopped reading from one who has gone.
  stalled_ = end == WriteEnd::Stalled;
  if (end == WriteEnd::Signalled) RestoreTerminal();
  return false;
}

}  // namespace gyr
