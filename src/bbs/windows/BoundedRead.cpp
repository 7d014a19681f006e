#include "bbs/detail/BoundedRead.h"

#include <windows.h>

#include <algorithm>

#include "bbs/FolderFile.h"
#include "bbs/windows/WindowsFile.h"

namespace gyr {
namespace {

constexpr std::size_t kReadStepBytes = 4096;

}  // namespace

// Opened as the folder's files are (a folder, a pipe or a device is refused),
// then read as on Linux: at the file's size, in small steps.
bool ReadFileAtMost(const std::string& path, std::size_t limit, std::string& text) {
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  if (!file) return false;
  const HANDLE handle = HandleOf(file.Get());
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(handle, &size) && size.QuadPart >= 0) {
    text.resize(std::min(static_cast<std::size_t>(size.QuadPart) + 1, limit));
  }
  std::size_t have = 0;
  while (have < limit) {
    if (have == text.size()) text.resize(std::min(have + kReadStepBytes, limit));
    DWORD got = 0;
    if (!::ReadFile(handle, text.data() + have, static_cast<DWORD>(text.size() - have), &got,
                    nullptr)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      text.clear();
      return Failed();
    }
    if (got == 0) break;
    have += got;
  }
  text.resize(have);
  return true;
}

}  // namespace gyr
