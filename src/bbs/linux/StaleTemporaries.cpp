/*
 * Removes leftover temporary files from one folder: regular files whose names fit the prefix and
 * suffix and whose last change lies further back than the limit. Entries that cannot be examined
 * or removed are passed over, and the result counts only real removals.
 */
#include "bbs/StaleTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string_view>

#include "bbs/detail/TemporaryNames.h"

namespace gyr {

int RemoveStaleTemporaries(const std::string& folder, const std::string& prefix,
                           const std::string& suffix, int olderThanMs) {
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return 0;
  DIR* entries = ::fdopendir(folderFd);
  if (entries == nullptr) {
    ::close(folderFd);
    return 0;
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  int removed = 0;
  while (const dirent* entry = ::readdir(entries)) {
    if (!IsTemporaryName(entry->d_name, prefix, suffix)) continue;
    struct stat status {};
    // Going through folderFd keeps the check and the removal in the folder that was opened, even
    // if its path is renamed meanwhile.
    if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode)) continue;
    const long long age = (now.tv_sec - status.st_mtim.tv_sec) * 1000LL +
                          (now.tv_nsec - status.st_mtim.tv_nsec) / 1'000'000;
    if (age > olderThanMs && ::unlinkat(folderFd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(entries);  // closes folderFd too
  return removed;
}

}  // namespace gyr
