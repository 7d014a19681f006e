#include "bbs/detail/LockCalls.h"

#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

#include <chrono>
#include <cstdlib>

#include "bbs/windows/WindowsFile.h"

namespace gyr::lockcalls {
namespace {

constexpr DWORD kRetryMs = 10;  // between tries on a busy lock

// The lock: the file's first byte, taken with LockFileEx. Windows frees it
// when its handle closes, however the process ends.
constexpr DWORD kLockedBytes = 1;

std::string HostName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  if (!::GetComputerNameA(name, &size)) return "?";
  return name;
}

}  // namespace

// LockFileEx without its waiting form, which could see neither the bound
// nor a hang-up. lockCall stands in for fcntl and has no use here.
Try TryLock(int fd, LockCall /*lockCall*/, int& error) {
  OVERLAPPED at{};
  if (::LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   kLockedBytes, 0, &at)) {
    return Try::Taken;
  }
  const DWORD code = ::GetLastError();
  error = ErrnoOf(code);
  // Anything but "someone else holds it": this file system has no locks.
  return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? Try::Busy : Try::Refused;
}

void Unlock(int fd, LockCall /*lockCall*/) {
  OVERLAPPED at{};
  ::UnlockFileEx(HandleOf(fd), 0, kLockedBytes, 0, &at);
}

void Nap() { ::Sleep(kRetryMs); }

std::string MakeToken() {
  unsigned long long nonce = 0;
  if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<unsigned char*>(&nonce),
                                        sizeof nonce, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    nonce = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return HostName() + " " + std::to_string(::GetCurrentProcessId()) + " " + std::to_string(nonce) +
         "\n";
}

bool HolderGone(const std::string& token) {
  const auto space = token.find(' ');
  if (space == std::string::npos || token.substr(0, space) != HostName()) return false;
  const long pid = std::strtol(token.c_str() + space + 1, nullptr, 10);
  if (pid <= 0) return false;
  const HANDLE process =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  ::CloseHandle(process);
  return ended;
}

bool OlderThan(const std::string& path, int ms) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) return false;
  return (NowNanoseconds() - NanosecondsOf(data.ftLastWriteTime)) / 1'000'000 > ms;
}

bool RenameOver(const std::string& from, const std::string& to) {
  return ::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool HardLink(const std::string& existing, const std::string& link) {
  return ::CreateHardLinkW(WidePath(link).c_str(), WidePath(existing).c_str(), nullptr) != 0;
}

void Remove(const std::string& path) { ::DeleteFileW(WidePath(path).c_str()); }

}  // namespace gyr::lockcalls
