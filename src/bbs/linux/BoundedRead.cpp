/*
 * Reads a regular file from its start until its end or the limit, whichever comes first.
 */
#include "bbs/detail/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace gyr {
namespace {

constexpr std::size_t kReadStepBytes = 4096;

}  // namespace

bool ReadFileAtMost(const std::string& path, std::size_t limit, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status {};
  bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  std::size_t have = 0;
  if (ok) {
    // One byte more than the size: the read that finds the end needs room.
    text.resize(std::min(static_cast<std::size_t>(status.st_size) + 1, limit));
  }
  while (ok && have < limit) {
    // A 300-byte file gets 301 bytes of room, so this grows only when the file proves longer than
    // fstat said.
    if (have == text.size()) text.resize(std::min(have + kReadStepBytes, limit));
    const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    have += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // Cuts off the unused room; after a read error text keeps what had arrived, though the result is
  // false.
  text.resize(have);
  return ok;
}

}  // namespace gyr
