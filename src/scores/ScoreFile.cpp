#include "scores/ScoreFile.h"

#include <cerrno>

#include "bbs/FolderFile.h"
#include "scores/ScoreRecords.h"

namespace gyr {

Result<std::string> ReadScoreFile(const std::string& path) {
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  std::string bytes;
  if (!file || !ReadUpTo(file.Get(), kScoreFileSize, bytes)) {
    const int error = errno;
    return Fail("cannot read " + path + ": " + FolderErrorText(error), error);
  }
  return bytes;
}

std::optional<std::string> ReadWholeScoreFile(const std::string& path) {
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  std::string bytes;
  if (!file || !ReadUpTo(file.Get(), kScoreFileSize + 1, bytes)) return std::nullopt;
  return bytes;
}

std::string ScoreLockPath(const std::string& scoreFilePath) { return scoreFilePath + ".LCK"; }

}  // namespace gyr
