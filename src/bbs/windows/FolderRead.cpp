#include "bbs/FolderRead.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "bbs/windows/WindowsFile.h"

namespace gyr {

// Windows has no owner rule for links that the door could apply the way
// Linux's protected_symlinks does, and making a symbolic link there takes
// an administrator or developer mode: a reparse point in the folder (a
// symbolic link, a junction) is refused for reading as for writing.
UniqueFd OpenReadOnlyFolderFile(const std::string& path) {
  UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  if (!file && errno == ELOOP) errno = kForeignLink;
  return file;
}

bool ReadFolderFile(const std::string& path, std::size_t bound, std::string& bytes) {
  bytes.clear();
  const UniqueFd file = OpenReadOnlyFolderFile(path);
  if (!file) return false;
  const HANDLE handle = HandleOf(file.Get());
  // Room for what the file holds now, within the bound; a file that grows
  // meanwhile is still read no further than the bound.
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(handle, &size) && size.QuadPart > 0) {
    bytes.reserve(std::min(bound, static_cast<std::size_t>(size.QuadPart)));
  }
  char piece[16 * 1024];
  while (bytes.size() < bound) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(sizeof piece, bound - bytes.size()));
    if (!::ReadFile(handle, piece, want, &got, nullptr)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return Failed();
    }
    if (got == 0) break;
    bytes.append(piece, got);
  }
  return true;
}

std::string ReadRefusalText(int error) {
  if (error == kForeignLink) {
    return "it is a symbolic link or junction, which the door does not follow on Windows";
  }
  return FolderErrorText(error);
}

bool IsRefusal(int error) { return error == kForeignLink || error == EINVAL; }

}  // namespace gyr
