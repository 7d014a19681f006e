/*
 * Replaces the score file with a list of default entries and hands back the bytes it held. The
 * file's state is judged first, so a read-only or refused file fails without the lock being taken;
 * reading and replacing then happen under one lock.
 */
#include "scores/ScoreReset.h"

#include "bbs/FolderLock.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreRecords.h"

namespace gyr {

Result<std::optional<std::string>> ResetScoreFile(const std::string& scoreFilePath) {
  switch (ScoreFileStatus(scoreFilePath)) {
    case ScoreFileState::ReadOnly:
      return Fail(scoreFilePath + " is read-only; make it writable to reset it");
    case ScoreFileState::Refused:
      return Fail(scoreFilePath + " is a symbolic link or not a regular file; it is left alone");
    case ScoreFileState::Missing:
    case ScoreFileState::Writable:
      break;
  }
  // The same lock, with the same bound, as every node's save.
  const FolderLock lock(ScoreLockPath(scoreFilePath));
  // The lock must be held before the read: a node saving in between would have its scores replaced
  // without their being in the returned bytes.
  if (!lock.Held()) return Fail("cannot reset " + scoreFilePath + ": " + lock.Reason());
  auto read = ReadScoreFile(scoreFilePath);
  std::optional<std::string> previous;
  if (read) previous = std::move(*read);
  HighScoreTable empty;
  DecodeScoreRecords("", empty);
  const auto replaced = ReplaceScoreFile(scoreFilePath, EncodeScoreRecords(empty));
  if (!replaced) {
    return Fail("cannot write " + scoreFilePath + " (" + replaced.Error() + "); it is unchanged",
                replaced.Code());
  }
  return previous;
}

}  // namespace gyr
