#include "scores/ScoreReset.h"

#include "bbs/FolderLock.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreRecords.h"

namespace gyr {

bool ResetScoreFile(const std::string& scoreFilePath, std::optional<std::string>& previous,
                    std::string& error) {
  switch (ScoreFileStatus(scoreFilePath)) {
    case ScoreFileState::ReadOnly:
      error = scoreFilePath + " is read-only; make it writable to reset it";
      return false;
    case ScoreFileState::Refused:
      error = scoreFilePath + " is a symbolic link or not a regular file; it is left alone";
      return false;
    case ScoreFileState::Missing:
    case ScoreFileState::Writable:
      break;
  }
  // The same lock, with the same bound, as every node's save.
  const FolderLock lock(ScoreLockPath(scoreFilePath));
  if (!lock.Held()) {
    error = "cannot reset " + scoreFilePath + ": " + lock.Reason();
    return false;
  }
  previous = ReadScoreFile(scoreFilePath);
  HighScoreTable empty;
  DecodeScoreRecords("", empty);
  std::string reason;
  if (!ReplaceScoreFile(scoreFilePath, EncodeScoreRecords(empty), reason)) {
    error = "cannot write " + scoreFilePath + " (" + reason + "); it is unchanged";
    return false;
  }
  return true;
}

}  // namespace gyr
