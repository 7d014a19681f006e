// The lock the nodes take turns on while one of them replaces a shared file
// (GYR.STF): a lock on a lock file beside it (fcntl's on Linux, LockFileEx's
// on Windows: detail/LockCalls.h). The wait is bounded, and a hang-up signal
// ends it, so that one stopped node cannot freeze every other node's
// leaving. On a file system that refuses such locks (some network mounts) a
// second lock file, created exclusively and taken over once its holder is
// gone, does the same job.
#pragma once

#include <fcntl.h>

#include <functional>
#include <string>

#include "bbs/FolderFile.h"

namespace gyr {

// fcntl(fd, command, lock) or a stand-in for it.
using LockCall = int (*)(int fd, int command, struct flock* lock);

struct LockWait {
  static constexpr int kDefaultBoundMs = 10'000;
  int boundMs = kDefaultBoundMs;
  // Asked while waiting: true ends the wait at once. Empty: a hang-up signal.
  bool (*stop)() = nullptr;
  LockCall lockCall = nullptr;  // empty: the system's fcntl (Linux; no use on Windows)
  // A fallback lock file older than this is taken over even when its holder
  // cannot be seen to be gone (another machine's, or a stopped process's).
  // Temporary files of a save older than this are left over from a killed
  // one and are removed by the next save.
  int staleMs = 30'000;
  // For tests: called once a save has merged, just before it makes sure
  // that it still holds the lock and puts its file in place.
  std::function<void()> beforeReplace;
};

class FolderLock {
 public:
  enum class Outcome { Locked, TimedOut, Stopped, Failed };

  // Takes the lock on lockPath, waiting as wait says.
  FolderLock(const std::string& lockPath, const LockWait& wait = {});
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool Held() const { return outcome_ == Outcome::Locked; }
  Outcome Result() const { return outcome_; }
  // Why the lock is not held, for a log line.
  std::string Reason() const;
  // Held through the fallback lock file.
  bool Fallback() const { return !token_.empty(); }
  // Still ours: always, for an fcntl lock, which no other process can take
  // while we live; for the fallback lock file, while it still holds our
  // token, since a holder stopped past the stale bound has its lock taken
  // over.
  bool StillHeld() const;

  static std::string FallbackPath(const std::string& lockPath) { return lockPath + ".HELD"; }

 private:
  bool TryFallback(const LockWait& wait);
  void Release();

  std::string lockPath_;
  UniqueFd file_;
  LockCall lockCall_ = nullptr;
  int boundMs_ = 0;
  Outcome outcome_ = Outcome::Failed;
  int error_ = 0;
  std::string token_;  // what our fallback lock file holds
};

}  // namespace gyr
