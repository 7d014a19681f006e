// GYR.STF on disk, shared by every node of the system: read it, lock it
// against the other nodes, and replace it whole so that no reader ever sees
// half a file. Another user of the folder may have planted a link in its
// place: the file is never read or written through one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace gyr {

// The first 300 bytes of the file (fewer when it is shorter). Fails when it
// cannot be opened, is a symbolic link or is not a regular file, with the
// errno as the failure's code (ENOENT: there is no file).
Result<std::string> ReadScoreFile(const std::string& path);

enum class ScoreFileState {
  Missing,   // created by the save
  Writable,  // replaced by the save
  ReadOnly,  // no write permission bits: the sysop keeps it as it is
  Refused,   // a symbolic link or not a regular file: never used
};
// Judged by the file's mode bits alone, so that a door running as root keeps
// a read-only file too.
ScoreFileState ScoreFileStatus(const std::string& path);

// The lock file every writer of GYR.STF takes (see FolderLock).
std::string ScoreLockPath(const std::string& scoreFilePath);

// Writes bytes to a temporary file of an unpredictable name in the same
// folder, syncs it and renames it over path, keeping path's mode and group.
// On success the new file is in place; on failure the old file is
// untouched and the temporary file is gone.
Result<void> ReplaceScoreFile(const std::string& path, std::string_view bytes);

}  // namespace gyr
