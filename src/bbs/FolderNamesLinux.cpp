/*
 * Lists a folder's regular files by reading raw directory records into a small stack buffer,
 * asking for a file's status only when the record's type does not settle it.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "bbs/FolderNames.h"

namespace gyr {
namespace {

constexpr std::size_t kEntryBufferBytes = 2048;  // a few dozen names a read

bool RegularEntry(int folder, const char* name, unsigned char type) {
  if (type == DT_REG) return true;
  if (type != DT_LNK && type != DT_UNKNOWN) return false;
  // Flags of 0 make fstatat follow a link, so a link to a regular file counts and a dangling one
  // does not.
  struct stat status {};
  return ::fstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::vector<std::string> RegularFileNames(const std::string& folder) {
  std::vector<std::string> names;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  alignas(8) char buffer[kEntryBufferBytes];
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the folder and a negative an error; both keep the names gathered so far.
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += entry->d_reclen;
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      if (RegularEntry(fd, entry->d_name, entry->d_type)) names.emplace_back(entry->d_name);
    }
  }
  ::close(fd);
  return names;
}

}  // namespace gyr
