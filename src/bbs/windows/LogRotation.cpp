#include "bbs/detail/LogRotation.h"

#include <windows.h>

#include <cerrno>

#include "bbs/windows/WindowsFile.h"

namespace gyr {

Rotation RotateIfFull(int fd, const std::string& path, std::size_t rotateBytes, int& why) {
  const HANDLE handle = HandleOf(fd);
  BY_HANDLE_FILE_INFORMATION opened{};
  BY_HANDLE_FILE_INFORMATION there{};
  if (!::GetFileInformationByHandle(handle, &opened)) return Rotation::NotFull;
  const unsigned long long size =
      (static_cast<unsigned long long>(opened.nFileSizeHigh) << 32) | opened.nFileSizeLow;
  if (size < rotateBytes) return Rotation::NotFull;
  if (!InformationOf(path, there) || there.nFileIndexHigh != opened.nFileIndexHigh ||
      there.nFileIndexLow != opened.nFileIndexLow ||
      there.dwVolumeSerialNumber != opened.dwVolumeSerialNumber) {
    return Rotation::Moved;  // already moved: write to the new one
  }
  // Every node's handle of the log shares deletion, so the open log moves.
  if (::MoveFileExW(WidePath(path).c_str(), WidePath(path + ".OLD").c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Rotation::Moved;
  }
  why = ErrnoOf(::GetLastError());
  // A folder in the old log's place: the reason Linux gives for it.
  const DWORD old = ::GetFileAttributesW(WidePath(path + ".OLD").c_str());
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) != 0) why = EISDIR;
  // The handle appends only: a handle of its own with write access cuts it.
  const HANDLE writer = ::ReOpenFile(handle, GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (writer == INVALID_HANDLE_VALUE) return Rotation::NotFull;  // nothing more to be done
  FILE_END_OF_FILE_INFO end{};
  const bool cut = ::SetFileInformationByHandle(writer, FileEndOfFileInfo, &end, sizeof end) != 0;
  ::CloseHandle(writer);
  return cut ? Rotation::CutShort : Rotation::NotFull;
}

}  // namespace gyr
