// What the save lock is on every platform; the taking and the fallback lock
// are each platform's own (linux/, windows/).
#include "bbs/FolderLock.h"

#include <string>

#include "bbs/FolderFile.h"

namespace gyr {

FolderLock::~FolderLock() { Release(); }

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
