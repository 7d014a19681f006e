/*
 * Translates between the UTF-8 paths, errno values and file descriptors its callers use and the
 * wide strings, error codes and handles of Windows. InformationOf shows the pattern: the path goes
 * in through WidePath, and a failure comes out through Failed as errno. Failed reads the thread's
 * last error, so it must run before another Windows call replaces it.
 */
#include "bbs/windows/WindowsFile.h"

#include <io.h>

#include <cerrno>

namespace gyr {

std::wstring WidePath(const std::string& path) {
  if (path.empty()) return {};
  // The first call only measures. With an explicit length no terminating null is counted, so the
  // string gets exactly the converted size; a failed conversion gives an empty string.
  const int length =
      ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(),
                          length);
  }
  return wide;
}

std::string Utf8Of(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                          nullptr, nullptr);
  }
  return text;
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    // Sharing and lock conflicts look like a plain refusal here, so a caller that must tell a busy
    // lock apart has to test the Windows code itself.
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
      return ENOSYS;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    default:
      return EIO;
  }
}

// Returns false so that a caller can set errno and give up in one statement.
bool Failed() {
  errno = ErrnoOf(::GetLastError());
  return false;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool InformationOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  // Describes a link itself, not its target, and opens folders too.
  const HANDLE handle =
      ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  // Failed runs before CloseHandle, which could change the last error.
  const bool ok = ::GetFileInformationByHandle(handle, &info) != 0 || Failed();
  ::CloseHandle(handle);
  return ok;
}

long long NanosecondsOf(const FILETIME& time) {
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  return static_cast<long long>(ticks.QuadPart) * 100;
}

long long NowNanoseconds() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return NanosecondsOf(now);
}

}  // namespace gyr
