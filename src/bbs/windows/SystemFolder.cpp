/*
 * Checks that a folder exists, is a folder and can be listed, and returns its path ending in a
 * separator, ready for a name to be appended.
 */
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "bbs/DataFolder.h"
#include "bbs/windows/WindowsFile.h"

namespace gyr {

namespace fs = std::filesystem;

Result<std::string> CheckSystemFolder(const std::string& folder) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) return Fail("the folder " + folder + " does not exist");
  if (!fs::is_directory(folder, ec)) return Fail(folder + " is not a folder");
  std::string path = folder;
  // back() needs a path that is not empty; an empty one has already failed the exists check above.
  if (path.back() != '/' && path.back() != '\\') path += '/';
  // Readable: its entries can be listed.
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileExW(WidePath(path + "*").c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    return Fail("the folder " + folder + " cannot be read", ErrnoOf(::GetLastError()));
  }
  ::FindClose(search);
  return path;
}

}  // namespace gyr
