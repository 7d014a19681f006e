#include "bbs/FolderFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "bbs/detail/CloseDescriptor.h"
#include "bbs/windows/WindowsFile.h"

namespace gyr {
namespace {

constexpr int kTemporaryAttempts = 100;
// Every node opens the folder's files sharing everything, deletion included,
// so that a save can rename its file over one another node is reading.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A reparse point (a symbolic link, a junction) is opened as itself, never
// followed, and then refused: what Linux does with O_NOFOLLOW.
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
// A reader holding the file it replaces without FILE_SHARE_DELETE (another
// program) makes the rename fail for a moment: tried again within this bound.
constexpr auto kReplaceRetry = std::chrono::milliseconds(1000);

// Only a regular file on a disk: not a reparse point, a folder, a pipe or a
// device, which a later read or write could hang on or should never touch.
bool KeepRegular(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    errno = EINVAL;
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return Failed();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    errno = ELOOP;
    return false;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EINVAL;
    return false;
  }
  return true;
}

// Opens the file as access and disposition say, refusing what Linux
// refuses; the handle becomes a descriptor of its own.
UniqueFd OpenChecked(const std::string& path, DWORD access, DWORD disposition, int crtFlags) {
  const std::wstring wide = WidePath(path);
  HANDLE handle =
      ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, kOpenFlags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    errno = ErrnoOf(error);
    // A folder cannot be opened as a file: "not a regular file", as on Linux.
    if (error == ERROR_ACCESS_DENIED) {
      const DWORD attributes = ::GetFileAttributesW(wide.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? ELOOP : EINVAL;
      }
    }
    return UniqueFd();
  }
  if (!KeepRegular(handle)) {
    const int error = errno;
    ::CloseHandle(handle);
    errno = error;
    return UniqueFd();
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), crtFlags | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    errno = EMFILE;
  }
  return UniqueFd(fd);
}

constexpr DWORD kReadAccess = GENERIC_READ;
constexpr DWORD kUpdateAccess = GENERIC_READ | GENERIC_WRITE;
// Writes through an append-only handle land at the end, whoever else writes.
constexpr DWORD kAppendAccess = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

std::string RandomPart() {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[8] = {};
  if (!BCRYPT_SUCCESS(
          ::BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    // No random source: the exclusive create still keeps the name safe.
    const auto fallback = static_cast<unsigned long long>(::GetCurrentProcessId()) * 2654435761ULL ^
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(bytes));
    std::memcpy(bytes, &fallback, sizeof bytes);
  }
  std::string part;
  for (const unsigned char byte : bytes) part += kDigits[byte % (sizeof kDigits - 1)];
  return part;
}

// A read or write at an offset moves a Windows handle's file position, which
// pread and pwrite leave alone: the position is put back afterwards.
class KeepPosition {
 public:
  explicit KeepPosition(HANDLE handle) : handle_(handle) {
    kept_ = ::SetFilePointerEx(handle_, LARGE_INTEGER{}, &position_, FILE_CURRENT) != 0;
  }
  ~KeepPosition() {
    if (kept_) ::SetFilePointerEx(handle_, position_, nullptr, FILE_BEGIN);
  }
  KeepPosition(const KeepPosition&) = delete;
  KeepPosition& operator=(const KeepPosition&) = delete;

 private:
  HANDLE handle_;
  LARGE_INTEGER position_{};
  bool kept_ = false;
};

OVERLAPPED At(long long offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
  return at;
}

}  // namespace

void CloseDescriptor(int fd) { ::_close(fd); }

UniqueFd OpenFolderFile(const std::string& path, FolderAccess access) {
  switch (access) {
    case FolderAccess::Read:
      return OpenChecked(path, kReadAccess, OPEN_EXISTING, _O_RDONLY);
    case FolderAccess::Update:
      return OpenChecked(path, kUpdateAccess, OPEN_EXISTING, _O_RDWR);
    case FolderAccess::Append:
    case FolderAccess::UpdateCreate: {
      const bool append = access == FolderAccess::Append;
      const DWORD rights = append ? kAppendAccess : kUpdateAccess;
      const int flags = append ? (_O_WRONLY | _O_APPEND) : _O_RDWR;
      for (int attempt = 0; attempt < 2; ++attempt) {
        UniqueFd file = OpenChecked(path, rights, OPEN_EXISTING, flags);
        if (file || errno != ENOENT) return file;
        file = OpenChecked(path, rights, CREATE_NEW, flags);
        if (file || errno != EEXIST) return file;
        // Another node created it in between: open theirs.
      }
      return UniqueFd();
    }
  }
  return UniqueFd();
}

UniqueFd CreateFolderFile(const std::string& path) {
  // CREATE_NEW fails on anything already there, a reparse point included.
  return OpenChecked(path, GENERIC_WRITE, CREATE_NEW, _O_WRONLY);
}

UniqueFd CreateTemporaryFile(const std::string& prefix, const std::string& suffix,
                             std::string& name) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    name = prefix + RandomPart() + suffix;
    UniqueFd file = CreateFolderFile(name);
    if (file || errno != EEXIST) return file;
  }
  errno = EEXIST;
  return UniqueFd();
}

bool IsSymbolicLink(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(handle, bytes.data(), piece, &written, nullptr)) return Failed();
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool WriteAllAt(int fd, std::string_view bytes, long long offset) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  const KeepPosition position(handle);
  while (!bytes.empty()) {
    OVERLAPPED at = At(offset);
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(handle, bytes.data(), piece, &written, &at)) return Failed();
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(written);
    offset += written;
  }
  return true;
}

bool ReadUpTo(int fd, std::size_t limit, std::string& bytes) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  const KeepPosition position(handle);
  bytes.assign(limit, '\0');
  std::size_t total = 0;
  while (total < limit) {
    OVERLAPPED at = At(static_cast<long long>(total));
    DWORD got = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(limit - total, 1u << 30));
    if (!::ReadFile(handle, bytes.data() + total, piece, &got, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return Failed();
    }
    if (got == 0) break;
    total += got;
  }
  bytes.resize(total);
  return true;
}

bool ReplaceWithTemporary(int fd, const std::string& temporary, const std::string& path,
                          const std::function<bool()>& lastCheck) {
  // The new file reaches the disk before it takes the old one's place; the
  // rename itself is written through, so that a crash leaves either file.
  bool ok = ::FlushFileBuffers(HandleOf(fd)) != 0 || Failed();
  if (ok && lastCheck && !lastCheck()) {
    ok = false;
    errno = EAGAIN;
  }
  const std::wstring from = WidePath(temporary);
  const std::wstring to = WidePath(path);
  if (ok) {
    const auto deadline = std::chrono::steady_clock::now() + kReplaceRetry;
    for (;;) {
      if (::MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        break;
      }
      const DWORD error = ::GetLastError();
      const bool busy = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
      if (!busy || std::chrono::steady_clock::now() >= deadline) {
        errno = ErrnoOf(error);
        ok = false;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (!ok) {
    const int error = errno;
    ::DeleteFileW(from.c_str());
    errno = error;
    return false;
  }
  return true;
}

std::string FolderErrorText(int error) {
  if (error == ELOOP) return "it is a symbolic link";
  if (error == EINVAL) return "it is not a regular file";
  return std::strerror(error);
}

}  // namespace gyr

namespace gyr {

long long FileSizeOf(int fd) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(HandleOf(fd), &size)) {
    Failed();
    return -1;
  }
  return static_cast<long long>(size.QuadPart);
}

bool SyncToDisk(int fd) { return ::FlushFileBuffers(HandleOf(fd)) || Failed(); }

}  // namespace gyr
