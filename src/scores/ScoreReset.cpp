#include "scores/ScoreReset.h"

#include "scores/ScoreFile.h"
#include "scores/ScoreRecords.h"

namespace gyr {

bool ResetScoreFile(const std::string& scoreFilePath, std::optional<std::string>& previous,
                    std::string& error) {
  const ScoreFileLock lock(scoreFilePath);
  if (!lock.Opened()) {
    error = "cannot create " + scoreFilePath + ".LCK: the folder is not writable";
    return false;
  }
  if (!ScoreFileWritable(scoreFilePath)) {
    error = scoreFilePath + " is read-only; make it writable to reset it";
    return false;
  }
  previous = ReadScoreFile(scoreFilePath);
  HighScoreTable empty;
  DecodeScoreRecords("", empty);
  if (!ReplaceScoreFile(scoreFilePath, EncodeScoreRecords(empty), !lock.Locked())) {
    error = "cannot write " + scoreFilePath + "; it is unchanged";
    return false;
  }
  return true;
}

}  // namespace gyr
