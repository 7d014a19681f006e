/*
 * Wraps the system calls that file locking rests on. TryLock and Unlock work an advisory fcntl
 * lock on an open descriptor, while MakeToken describes a holder by host, process and nonce in one
 * line that HolderGone can judge later. The others wait, compare ages, rename, link and remove.
 * Nothing is remembered between calls.
 */
#include "bbs/detail/LockCalls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace gyr::lockcalls {
namespace {

constexpr long kRetryNanoseconds = 10'000'000;  // between tries on a busy lock

int SystemLockCall(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }

std::string HostName() {
  // gethostname may leave a cut-off name without its end; the last byte, never offered to it,
  // stays zero.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "?";
  return name;
}

}  // namespace

// An advisory fcntl lock on the whole file.
Try TryLock(int fd, LockCall lockCall, int& error) {
  if (lockCall == nullptr) lockCall = SystemLockCall;
  for (;;) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    // With l_start and l_len left at zero the lock reaches to the end of the file, however far it
    // grows.
    lock.l_whence = SEEK_SET;
    if (lockCall(fd, F_SETLK, &lock) == 0) return Try::Taken;
    // Taken does not reset error, so after an interrupted try it can still hold EINTR: read it
    // only when the lock was not taken.
    error = errno;
    if (error == EINTR) continue;
    // Anything but "someone else holds it": this file system has no locks.
    return error == EACCES || error == EAGAIN ? Try::Busy : Try::Refused;
  }
}

void Unlock(int fd, LockCall lockCall) {
  if (lockCall == nullptr) lockCall = SystemLockCall;
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lockCall(fd, F_SETLK, &lock);
}

void Nap() {
  const timespec pause{0, kRetryNanoseconds};
  ::nanosleep(&pause, nullptr);  // a signal cuts it short, which is what we want
}

std::string MakeToken() {
  unsigned long long nonce = 0;
  if (::getrandom(&nonce, sizeof nonce, 0) != static_cast<ssize_t>(sizeof nonce)) {
    nonce = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return HostName() + " " + std::to_string(::getpid()) + " " + std::to_string(nonce) + "\n";
}

// Only processes of this host can be asked about, so a token from another host, or without a
// positive process number, never counts as gone. Signal 0 merely probes: ESRCH means no such
// process, while EPERM means it lives under another user.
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
  // The nanosecond part may be negative and corrects the seconds: from 5.9 s to 7.1 s is 2000 -
  // 800 = 1200 ms.
  const long long age = (now.tv_sec - status.st_mtim.tv_sec) * 1000LL +
                        (now.tv_nsec - status.st_mtim.tv_nsec) / 1'000'000;
  return age > ms;
}

bool RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool HardLink(const std::string& existing, const std::string& link) {
  return ::link(existing.c_str(), link.c_str()) == 0;
}

void Remove(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace gyr::lockcalls
