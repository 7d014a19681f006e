// The save lock on every platform: the bounded wait, the hang-up that ends
// it, and the fallback lock file with its takeover. The system calls it is
// made of are each platform's own (detail/LockCalls.h).
#include "bbs/FolderLock.h"

#include <cerrno>
#include <chrono>
#include <string>

#include "bbs/FolderFile.h"
#include "bbs/detail/LockCalls.h"
#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxToken = 256;

std::string ReadToken(const std::string& path) {
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  std::string bytes;
  if (!file || !ReadUpTo(file.Get(), kMaxToken, bytes)) return {};
  return bytes;
}

// A placeholder file of our own beside path, closed again (Windows renames
// nothing over an open file): the name the fallback lock file is moved to
// before it is looked at. Empty when it cannot be made.
std::string Placeholder(const std::string& path, const std::string& suffix) {
  std::string aside;
  const UniqueFd file = CreateTemporaryFile(path + ".", suffix, aside);
  return file ? aside : std::string();
}

}  // namespace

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
  // Tries without waiting, again and again, rather than the system's waiting
  // form: that one could neither see the bound nor a signal that came just
  // before it. A signal ends only the waiting: a lock that is free is still
  // taken, so that the save on the hang-up path goes ahead.
  for (;;) {
    if (lockRefused) {
      if (TryFallback(wait)) {
        outcome_ = Outcome::Locked;
        return;
      }
      if (error_ != 0) return;  // Failed
    } else {
      int error = 0;
      switch (lockcalls::TryLock(file_.Get(), lockCall_, error)) {
        case lockcalls::Try::Taken:
          outcome_ = Outcome::Locked;
          return;
        case lockcalls::Try::Refused:
          lockRefused = true;
          continue;
        case lockcalls::Try::Busy:
          break;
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
    lockcalls::Nap();
  }
}

FolderLock::~FolderLock() { Release(); }

bool FolderLock::TryFallback(const LockWait& wait) {
  const std::string path = FallbackPath(lockPath_);
  {
    const UniqueFd file = CreateFolderFile(path);
    if (file) {
      const std::string token = lockcalls::MakeToken();
      if (WriteAll(file.Get(), token)) {
        token_ = token;
        return true;
      }
      error_ = errno;
    } else if (errno != EEXIST) {
      error_ = errno;
      return false;
    }
  }
  if (error_ != 0) {
    lockcalls::Remove(path);  // ours, closed: the token could not be written
    return false;
  }
  // Held. A holder that is gone, or has held it far longer than any save
  // takes, left it behind: move it aside under a name of our own and look
  // again that it is the one judged stale, since another node may have
  // taken the lock over in between.
  const std::string seen = ReadToken(path);
  if (!lockcalls::HolderGone(seen) && !lockcalls::OlderThan(path, wait.staleMs)) return false;
  const std::string aside = Placeholder(path, ".STALE");
  if (aside.empty()) return false;
  if (lockcalls::RenameOver(path, aside) && ReadToken(aside) != seen) {
    // A fresh holder's file: give it back.
    if (!lockcalls::HardLink(aside, path)) {
      // Another node has created the file meanwhile: that one stands.
    }
  }
  lockcalls::Remove(aside);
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
    const std::string aside = Placeholder(path, ".FREE");
    if (aside.empty()) {
      if (ReadToken(path) == token_) lockcalls::Remove(path);  // the best that can be done
    } else {
      if (lockcalls::RenameOver(path, aside) && ReadToken(aside) != token_ &&
          !lockcalls::HardLink(aside, path)) {
        // Another node has created the file meanwhile: that one stands.
      }
      lockcalls::Remove(aside);
    }
    token_.clear();
  } else if (outcome_ == Outcome::Locked && file_) {
    lockcalls::Unlock(file_.Get(), lockCall_);
  }
  outcome_ = Outcome::Failed;
}

std::string FolderLock::Reason() const {
  switch (outcome_) {
    case Outcome::Locked:
      return "";
    case Outcome::TimedOut:
      return "another node held the lock for more than " + std::to_string(boundMs_ / 1000) +
             " seconds";
    case Outcome::Stopped:
      return "the wait for the lock was ended by a signal";
    case Outcome::Failed:
      break;
  }
  return "the lock file cannot be used: " + FolderErrorText(error_);
}

}  // namespace gyr
