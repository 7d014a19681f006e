// GYR.STF on disk, shared by every node of the system: read it, lock it
// against the other nodes, and replace it whole so that no reader ever sees
// half a file. Another user of the folder may have planted a link in its
// place: the file is never read or written through one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gyr {

// The first 300 bytes of the file (fewer when it is shorter); none when it
// cannot be opened, is a symbolic link or is not a regular file. error, when
// given, gets the errno of the failure (ENOENT: there is no file).
std::optional<std::string> ReadScoreFile(const std::string& path, int* error = nullptr);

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

// The lock file every writer of GYR.STF takes (see FolderLock).
std::string ScoreLockPath(const std::string& scoreFilePath);

// Writes bytes to a temporary file of an unpredictable name in the same
// folder, syncs it and renames it over path, keeping path's mode and group.
// True when the new file is in place; otherwise the old file is untouched,
// the temporary file is gone and reason says why.
bool ReplaceScoreFile(const std::string& path, std::string_view bytes, std::string& reason);

}  // namespace gyr
