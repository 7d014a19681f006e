#include "bbs/FolderLock.h"

#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kRetryNanoseconds = 10'000'000;  // between tries on a busy lock
constexpr std::size_t kMaxToken = 256;

int SystemLockCall(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }

bool LockBusy(int error) { return error == EACCES || error == EAGAIN; }

void Nap() {
  const timespec pause{0, kRetryNanoseconds};
  ::nanosleep(&pause, nullptr);  // a signal cuts it short, which is what we want
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "?";
  return name;
}

// "host pid nonce": who holds the fallback lock, and a part no other holder
// shares, so that a holder removes only its own file.
std::string MakeToken() {
  unsigned long long nonce = 0;
  if (::getrandom(&nonce, sizeof nonce, 0) != static_cast<ssize_t>(sizeof nonce)) {
    nonce = static_cast<unsigned long long>(Clock::now().time_since_epoch().count());
  }
  return HostName() + " " + std::to_string(::getpid()) + " " + std::to_string(nonce) + "\n";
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
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool OlderThan(const std::string& path, int ms) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return false;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long age = (now.tv_sec - status.st_mtim.tv_sec) * 1000LL +
                        (now.tv_nsec - status.st_mtim.tv_nsec) / 1'000'000;
  return age > ms;
}

}  // namespace

FolderLock::FolderLock(const std::string& lockPath, const LockWait& wait)
    : lockPath_(lockPath),
      lockCall_(wait.lockCall != nullptr ? wait.lockCall : SystemLockCall),
      boundMs_(wait.boundMs) {
  file_ = OpenFolderFile(lockPath_, FolderAccess::UpdateCreate);
  if (!file_) {
    error_ = errno;
    return;
  }
  bool (*stop)() = wait.stop != nullptr ? wait.stop : HangUpSignalled;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait.boundMs);
  bool fcntlRefused = false;
  // Tries without waiting, again and again, rather than one F_SETLKW: that
  // one could neither see the bound nor a signal that came just before it.
  // A signal ends only the waiting: a lock that is free is still taken, so
  // that the save on the hang-up path goes ahead.
  for (;;) {
    if (fcntlRefused) {
      if (TryFallback(wait)) {
        outcome_ = Outcome::Locked;
        return;
      }
      if (error_ != 0) return;  // Failed
    } else {
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      if (lockCall_(file_.Get(), F_SETLK, &lock) == 0) {
        outcome_ = Outcome::Locked;
        return;
      }
      const int error = errno;
      if (error == EINTR) continue;
      // Anything but "someone else holds it": this file system has no locks.
      if (!LockBusy(error)) {
        fcntlRefused = true;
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
    Nap();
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
      ::unlink(path.c_str());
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
  const UniqueFd placeholder = CreateTemporaryFile(path + ".", ".STALE", aside);
  if (!placeholder) return false;
  if (::rename(path.c_str(), aside.c_str()) == 0 && ReadToken(aside) != seen) {
    // A fresh holder's file: give it back.
    if (::link(aside.c_str(), path.c_str()) != 0) {
      // Another node has created the file meanwhile: that one stands.
    }
  }
  ::unlink(aside.c_str());
  return false;  // the next try creates the file
}

bool FolderLock::StillHeld() const {
  if (outcome_ != Outcome::Locked) return false;
  return token_.empty() || ReadToken(FallbackPath(lockPath_)) == token_;
}

void FolderLock::Release() {
  if (!token_.empty()) {
    // Moved aside before it is looked at, so that a node that took the lock
    // over meanwhile does not lose its file between our look and the unlink:
    // a file that is not ours goes back in place.
    const std::string path = FallbackPath(lockPath_);
    std::string aside;
    const UniqueFd placeholder = CreateTemporaryFile(path + ".", ".FREE", aside);
    if (!placeholder) {
      if (ReadToken(path) == token_) ::unlink(path.c_str());  // the best that can be done
    } else {
      if (::rename(path.c_str(), aside.c_str()) == 0 && ReadToken(aside) != token_ &&
          ::link(aside.c_str(), path.c_str()) != 0) {
        // Another node has created the file meanwhile: that one stands.
      }
      ::unlink(aside.c_str());
    }
    token_.clear();
  } else if (outcome_ == Outcome::Locked && file_) {
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lockCall_(file_.Get(), F_SETLK, &lock);
  }
  outcome_ = Outcome::Failed;
}

}  // namespace gyr
