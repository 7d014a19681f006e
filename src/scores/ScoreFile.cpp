/*
 * Reads the score file up to a fixed size, and replaces it by filling a temporary file beside it
 * that then takes its place. The old file is not written to at any step here.
 */
#include "scores/ScoreFile.h"

#include <cerrno>

#include "bbs/FolderFile.h"
#include "bbs/PathCalls.h"
#include "scores/ScoreRecords.h"

namespace gyr {

Result<std::string> ReadScoreFile(const std::string& path) {
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  std::string bytes;
  if (!file || !ReadUpTo(file.Get(), kScoreFileSize, bytes)) {
    // Copied first, because building the message could change errno before it becomes the
    // failure's code.
    const int error = errno;
    return Fail("cannot read " + path + ": " + FolderErrorText(error), error);
  }
  return bytes;
}

std::optional<std::string> ReadWholeScoreFile(const std::string& path) {
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  std::string bytes;
  // Asks for up to 301 bytes: 300 back is exactly one whole list, 301 shows that the file goes on.
  if (!file || !ReadUpTo(file.Get(), kScoreFileSize + 1, bytes)) return std::nullopt;
  return bytes;
}

std::string ScoreLockPath(const std::string& scoreFilePath) { return scoreFilePath + ".LCK"; }

Result<void> ReplaceScoreFile(const std::string& path, std::string_view bytes,
                              const std::function<bool()>& lastCheck) {
  std::string temporary;
  const UniqueFd file = CreateTemporaryFile(path + ".", ".TMP", temporary);
  if (!file) return Fail("cannot create a temporary file: " + FolderErrorText(errno), errno);
  if (!WriteAll(file.Get(), bytes)) {
    // Saved before RemoveFile, whose own system call may overwrite errno.
    const int error = errno;
    RemoveFile(temporary);
    return Fail("cannot write the temporary file: " + FolderErrorText(error), error);
  }
  if (!ReplaceWithTemporary(file.Get(), temporary, path, lastCheck)) {
    return Fail("cannot put the new file in place: " + FolderErrorText(errno), errno);
  }
  return {};
}

}  // namespace gyr
