/*
 * Lists the names in a folder as UTF-8, files and subfolders alike, in whatever order the file
 * system hands them out.
 */
#include "bbs/FolderNames.h"

#include <windows.h>

#include "bbs/windows/WindowsFile.h"

namespace gyr {

std::vector<std::string> FolderEntryNames(const std::string& folder) {
  std::vector<std::string> names;
  std::string pattern = folder;
  if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\') pattern += '/';
  pattern += '*';
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(WidePath(pattern).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  // A folder that cannot be searched gives the same empty list as one with nothing in it.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = Utf8Of(found.cFileName);
    if (name != "." && name != ".." && !name.empty()) names.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

}  // namespace gyr
