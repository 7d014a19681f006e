/*
 * Sweeps a folder for leftover temporary files, deleting those whose names fit the prefix and
 * suffix and whose last write is too long ago.
 */
#include "bbs/StaleTemporaries.h"

#include <windows.h>

#include <string_view>

#include "bbs/detail/TemporaryNames.h"
#include "bbs/windows/WindowsFile.h"

namespace gyr {

int RemoveStaleTemporaries(const std::string& folder, const std::string& prefix,
                           const std::string& suffix, int olderThanMs) {
  WIN32_FIND_DATAW entry{};
  // The folder is joined to names as it stands, so it must end in a separator: "C:/BBS" would
  // search for "C:/BBS*".
  const HANDLE search = ::FindFirstFileExW(WidePath(folder + "*").c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return 0;
  const long long now = NowNanoseconds();
  int removed = 0;
  do {
    // Reparse points and folders are never removed, as on Linux only
    // regular files are.
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      // In a do-while, continue goes to the FindNextFileW condition, so the search still moves on.
      continue;
    }
    const std::string name = Utf8Of(entry.cFileName);
    if (!IsTemporaryName(name, prefix, suffix)) continue;
    const long long age = (now - NanosecondsOf(entry.ftLastWriteTime)) / 1'000'000;
    if (age > olderThanMs && ::DeleteFileW(WidePath(folder + name).c_str())) ++removed;
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return removed;
}

}  // namespace gyr
