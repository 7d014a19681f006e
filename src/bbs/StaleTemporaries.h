// Temporary files left in the system folder by a save that was killed
// between creating its temporary file and renaming it into place. Their names
// are random, so the rule is age: a temporary file of a save lives for
// milliseconds, and one older than the lock's stale bound belongs to no save
// still running.
#pragma once

#include <string>

namespace gyr {

// Removes every regular file of folder (which ends with '/') named
// prefix, eight letters or digits, suffix (the pattern CreateTemporaryFile
// gives) whose last change is more than olderThanMs ago. Nothing else is
// touched. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& folder, const std::string& prefix,
                           const std::string& suffix, int olderThanMs);

}  // namespace gyr
