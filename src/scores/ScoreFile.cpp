#include "scores/ScoreFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bbs/FolderFile.h"
#include "scores/ScoreRecords.h"

namespace gyr {

std::optional<std::string> ReadScoreFile(const std::string& path, int* error) {
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  std::string bytes;
  if (!file || !ReadUpTo(file.Get(), kScoreFileSize, bytes)) {
    if (error != nullptr) *error = errno;
    return std::nullopt;
  }
  if (error != nullptr) *error = 0;
  return bytes;
}

std::optional<std::string> ReadWholeScoreFile(const std::string& path) {
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  std::string bytes;
  if (!file || !ReadUpTo(file.Get(), kScoreFileSize + 1, bytes)) return std::nullopt;
  return bytes;
}

ScoreFileState ScoreFileStatus(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    return errno == ENOENT ? ScoreFileState::Missing : ScoreFileState::Refused;
  }
  if (!S_ISREG(status.st_mode)) return ScoreFileState::Refused;
  return (status.st_mode & 0222) == 0 ? ScoreFileState::ReadOnly : ScoreFileState::Writable;
}

std::string ScoreLockPath(const std::string& scoreFilePath) { return scoreFilePath + ".LCK"; }

bool ReplaceScoreFile(const std::string& path, std::string_view bytes, std::string& reason) {
  std::string temporary;
  const UniqueFd file = CreateTemporaryFile(path + ".", ".TMP", temporary);
  if (!file) {
    reason = "cannot create a temporary file: " + FolderErrorText(errno);
    return false;
  }
  if (!WriteAll(file.Get(), bytes)) {
    reason = "cannot write the temporary file: " + FolderErrorText(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (!ReplaceWithTemporary(file.Get(), temporary, path)) {
    reason = "cannot put the new file in place: " + FolderErrorText(errno);
    return false;
  }
  return true;
}

}  // namespace gyr
