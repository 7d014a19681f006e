// GYR.STF on disk, shared by every node of the system: read it, lock it
// against the other nodes, and replace it whole so that no reader ever sees
// half a file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace gyr {

// The first 300 bytes of the file (fewer when it is shorter); none when it
// cannot be opened.
std::optional<std::string> ReadScoreFile(const std::string& path);

// False when the file is there but may not be written: a sysop who protects
// GYR.STF keeps it as it is.
bool ScoreFileWritable(const std::string& path);

// An advisory write lock on path + ".LCK", the lock file beside GYR.STF,
// created when missing. It waits while another node holds the lock, and is
// released when this object goes.
class ScoreFileLock {
 public:
  explicit ScoreFileLock(const std::string& scoreFilePath);
  ~ScoreFileLock();
  ScoreFileLock(const ScoreFileLock&) = delete;
  ScoreFileLock& operator=(const ScoreFileLock&) = delete;

  // False when the lock file could not be opened: the folder is not writable.
  bool Opened() const { return file_ != nullptr; }
  // False when the file system refused the lock (some network file systems
  // without a lock service); the save then goes on unguarded.
  bool Locked() const { return locked_; }

 private:
  std::FILE* file_ = nullptr;
  bool locked_ = false;
};

// Writes bytes to a temporary file in the same folder, flushes it to disk and
// renames it over path. True when the new file is in place; otherwise the old
// file is untouched and the temporary file is gone. uniqueTemporary: another
// process may be writing at the same time (no lock held).
bool ReplaceScoreFile(const std::string& path, std::string_view bytes, bool uniqueTemporary);

}  // namespace gyr
