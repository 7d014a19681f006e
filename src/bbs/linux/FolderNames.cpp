/*
 * Reads a folder's entry names straight from the kernel's directory records, in whatever order
 * they come; a folder that cannot be opened gives an empty list, just as an empty one does.
 */
#include "bbs/FolderNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace gyr {
namespace {

constexpr std::size_t kEntryBufferBytes = 2048;  // a few dozen names a read

}  // namespace

std::vector<std::string> FolderEntryNames(const std::string& folder) {
  std::vector<std::string> names;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  alignas(8) char buffer[kEntryBufferBytes];
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      // Records differ in length, so d_reclen leads to the next one. The step comes before the "."
      // and ".." test, as continue would otherwise meet the same record forever.
      at += entry->d_reclen;
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      names.emplace_back(entry->d_name);
    }
  }
  ::close(fd);
  return names;
}

}  // namespace gyr
