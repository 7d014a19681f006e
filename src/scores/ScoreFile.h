// GYR.STF on disk, shared by every node of the system: read it, lock it
// against the other nodes, and replace it whole so that no reader ever sees
// half a file. Another user of the folder may have planted a link in its
// place: the file is never read or written through one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace gyr {

// The first 300 bytes of the file (fewer when it is shorter). Fails when it
// cannot be opened, is a symbolic link or is not a regular file, with the
// errno as the failure's code (ENOENT: there is no file).
Result<std::string> ReadScoreFile(const std::string& path);

// As ReadScoreFile, but one byte more than a whole list when the file has
// it, so that a file longer than ten records does not pass for one.
std::optional<std::string> ReadWholeScoreFile(const std::string& path);

enum class ScoreFileState {
  Missing,   // created by the save
  Writable,  // replaced by the save
  ReadOnly,  // no write permission bits: the sysop keeps it as it is
  Refused,   // a symbolic link or not a regular file: never used
};
// Judged by the file's mode bits alone, so that a door running as root keeps
// a read-only file too.
ScoreFileState ScoreFileStatus(const std::string& path);

// Which file stands at path, and as what: a save checks, right before its
// rename, that GYR.STF is still the file it merged with.
struct ScoreFileStamp {
  bool present = false;
  unsigned long long device = 0, inode = 0;
  long long size = 0, modifiedNs = 0;
  bool operator==(const ScoreFileStamp& other) const {
    return present == other.present && device == other.device && inode == other.inode &&
           size == other.size && modifiedNs == other.modifiedNs;
  }
  bool operator!=(const ScoreFileStamp& other) const { return !(*this == other); }
};
ScoreFileStamp StampOf(const std::string& path);

// The lock file every writer of GYR.STF takes (see FolderLock).
std::string ScoreLockPath(const std::string& scoreFilePath);

// Writes bytes to a temporary file of an unpredictable name in the same
// folder, syncs it and renames it over path, keeping path's mode and group.
// On success the new file is in place; on failure the old file is
// untouched and the temporary file is gone.
// lastCheck, when given, is asked right before the rename (see
// ReplaceWithTemporary).
Result<void> ReplaceScoreFile(const std::string& path, std::string_view bytes,
                              const std::function<bool()>& lastCheck = {});

}  // namespace gyr
