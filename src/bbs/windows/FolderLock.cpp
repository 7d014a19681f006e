#include "bbs/FolderLock.h"

#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "bbs/windows/WindowsFile.h"
#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kRetryMs = 10;  // between tries on a busy lock
constexpr std::size_t kMaxToken = 256;

// The lock: the file's first byte, taken with LockFileEx. Windows frees it
// when its handle closes, however the process ends.
constexpr DWORD kLockedBytes = 1;

bool TakeLock(int fd, DWORD& error) {
  OVERLAPPED at{};
  if (::LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   kLockedBytes, 0, &at)) {
    return true;
  }
  error = ::GetLastError();
  return false;
}

void FreeLock(int fd) {
  OVERLAPPED at{};
  ::UnlockFileEx(HandleOf(fd), 0, kLockedBytes, 0, &at);
}

bool LockBusy(DWORD error) { return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING; }

std::string HostName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  if (!::GetComputerNameA(name, &size)) return "?";
  return name;
}

// "host pid nonce": who holds the fallback lock, and a part no other holder
// shares, so that a holder removes only its own file.
std::string MakeToken() {
  unsigned long long nonce = 0;
  if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<unsigned char*>(&nonce),
                                        sizeof nonce, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    nonce = static_cast<unsigned long long>(Clock::now().time_since_epoch().count());
  }
  return HostName() + " " + std::to_string(::GetCurrentProcessId()) + " " + std::to_string(nonce) +
         "\n";
}

std::string ReadToken(const std::string& path) {
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  std::string bytes;
  if (!file || !ReadUpTo(file.Get(), kMaxToken, bytes)) return {};
  return bytes;
}

// The holder is a process of this machine that no longer runs.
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

bool Rename(const std::string& from, const std::string& to) {
  return ::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool HardLink(const std::string& existing, const std::string& link) {
  return ::CreateHardLinkW(WidePath(link).c_str(), WidePath(existing).c_str(), nullptr) != 0;
}

void Remove(const std::string& path) { ::DeleteFileW(WidePath(path).c_str()); }

}  // namespace

// The wait, the hang-up that ends it, the fallback lock file and its
// takeover are those of the Linux side; only the lock itself is Windows'
// own: LockFileEx, without its waiting form, which could see neither the
// bound nor a hang-up. LockWait::lockCall stands in for fcntl and has no
// use here.
FolderLock::FolderLock(const std::string& lockPath, const LockWait& wait)
    : lockPath_(lockPath), lockCall_(wait.lockCall), boundMs_(wait.boundMs) {
  file_ = OpenFolderFile(lockPath_, FolderAccess::UpdateCreate);
  if (!file_) {
    error_ = errno;
    return;
  }
  bool (*stop)() = wait.stop != nullptr ? wait.stop : HangUpSignalled;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait.boundMs);
  bool lockRefused = false;
  // A hang-up ends only the waiting: a lock that is free is still taken, so
  // that the save on the hang-up path goes ahead.
  for (;;) {
    if (lockRefused) {
      if (TryFallback(wait)) {
        outcome_ = Outcome::Locked;
        return;
      }
      if (error_ != 0) return;  // Failed
    } else {
      DWORD error = 0;
      if (TakeLock(file_.Get(), error)) {
        outcome_ = Outcome::Locked;
        return;
      }
      // Anything but "someone else holds it": this file system has no locks.
      if (!LockBusy(error)) {
        lockRefused = true;
        continue;
      }
    }
    if (stop()) {
      outcome_ = Outcome::Stopped;
      return;
    }
    if (Clock::now() >= deadline) {
      outcome_ = Outcome::TimedOut;
      return;
    }
    ::Sleep(kRetryMs);
  }
}

bool FolderLock::TryFallback(const LockWait& wait) {
  const std::string path = FallbackPath(lockPath_);
  {
    const UniqueFd file = CreateFolderFile(path);
    if (file) {
      const std::string token = MakeToken();
      if (WriteAll(file.Get(), token)) {
        token_ = token;
        return true;
      }
      error_ = errno;
      Remove(path);
      return false;
    }
    if (errno != EEXIST) {
      error_ = errno;
      return false;
    }
  }
  // Held. A holder that is gone, or has held it far longer than any save
  // takes, left it behind: move it aside under a name of our own and look
  // again that it is the one judged stale, since another node may have
  // taken the lock over in between.
  const std::string seen = ReadToken(path);
  if (!HolderGone(seen) && !OlderThan(path, wait.staleMs)) return false;
  std::string aside;
  {
    const UniqueFd placeholder = CreateTemporaryFile(path + ".", ".STALE", aside);
    if (!placeholder) return false;
  }
  if (Rename(path, aside) && ReadToken(aside) != seen) {
    // A fresh holder's file: give it back.
    if (!HardLink(aside, path)) {
      // Another node has created the file meanwhile: that one stands.
    }
  }
  Remove(aside);
  return false;  // the next try creates the file
}

bool FolderLock::StillHeld() const {
  if (outcome_ != Outcome::Locked) return false;
  return token_.empty() || ReadToken(FallbackPath(lockPath_)) == token_;
}

void FolderLock::Release() {
  if (!token_.empty()) {
    // Moved aside before it is looked at, so that a node that took the lock
    // over meanwhile does not lose its file between our look and the
    // removal: a file that is not ours goes back in place.
    const std::string path = FallbackPath(lockPath_);
    std::string aside;
    bool placeholder = false;
    {
      const UniqueFd file = CreateTemporaryFile(path + ".", ".FREE", aside);
      placeholder = static_cast<bool>(file);
    }
    if (!placeholder) {
      if (ReadToken(path) == token_) Remove(path);  // the best that can be done
    } else {
      if (Rename(path, aside) && ReadToken(aside) != token_ && !HardLink(aside, path)) {
        // Another node has created the file meanwhile: that one stands.
      }
      Remove(aside);
    }
    token_.clear();
  } else if (outcome_ == Outcome::Locked && file_) {
    FreeLock(file_.Get());
  }
  outcome_ = Outcome::Failed;
}

}  // namespace gyr
