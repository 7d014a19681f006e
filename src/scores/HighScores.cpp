#include "scores/HighScores.h"

#include <cerrno>

#include "bbs/FolderFile.h"
#include "host/Host.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreRecords.h"
#include "settings/LogPrefix.h"

namespace gyr {
namespace {

// One line for the sysop: why the save did not happen and what it would have
// kept, so that the results can be entered by hand.
void LogLostResults(Host& host, HighScoreTable& table, const std::string& reason) {
  std::string line = DoorLogLine("high scores not saved (" + reason + ")");
  const auto& submitted = table.submitted;
  if (submitted.empty()) {
    line += "; this visit had no results";
  } else {
    line += "; lost:";
    for (std::size_t i = 0; i < submitted.size(); ++i) {
      line += (i == 0 ? " " : ", ") + submitted[i].name + " " + std::to_string(submitted[i].score);
    }
  }
  host.WriteLog(line);
  // Logged once: a second save on the way out (a hang-up during the
  // farewell) would only say it again.
  table.submitted.clear();
}

}  // namespace

void LoadHighScores(Host& host, const std::string& scoreFilePath, HighScoreTable& table) {
  int error = 0;
  table.loadedBytes = ReadScoreFile(scoreFilePath, &error);
  if (!table.loadedBytes && (error == ELOOP || error == EINVAL)) {
    host.WriteLog(DoorLogLine(
        "GYR.STF is " + std::string(error == ELOOP ? "a symbolic link" : "not a regular file") +
        "; it is not used"));
  }
  DecodeScoreRecords(table.loadedBytes.value_or(std::string()), table);
  table.loaded = true;
  table.submitted.clear();
}

void SaveHighScores(Host& host, const std::string& scoreFilePath, HighScoreTable& table,
                    const LockWait& wait) {
  switch (ScoreFileStatus(scoreFilePath)) {
    case ScoreFileState::ReadOnly:
      return;  // the sysop keeps the file as it is
    case ScoreFileState::Refused:
      return LogLostResults(host, table,
                            IsSymbolicLink(scoreFilePath)
                                ? "GYR.STF is a symbolic link"
                                : "GYR.STF is not a regular file or cannot be looked at");
    case ScoreFileState::Missing:
    case ScoreFileState::Writable:
      break;
  }
  const FolderLock lock(ScoreLockPath(scoreFilePath), wait);
  if (!lock.Held()) return LogLostResults(host, table, lock.Reason());

  // Another node may have saved since this visit loaded: its results stay,
  // and this visit's enter by the same rules, in the order they were played.
  HighScoreTable fresh = table;
  int error = 0;
  const std::optional<std::string> now = ReadScoreFile(scoreFilePath, &error);
  if (!now && error != ENOENT) {
    return LogLostResults(host, table, "cannot read GYR.STF: " + FolderErrorText(error));
  }
  if (!table.loaded || now != table.loadedBytes) {
    DecodeScoreRecords(now.value_or(std::string()), fresh);
    for (const SubmittedResult& result : table.submitted) {
      EnterScore(fresh, result.name, result.score);
    }
  }

  const std::string bytes = EncodeScoreRecords(fresh);
  std::string reason;
  if (!ReplaceScoreFile(scoreFilePath, bytes, reason)) return LogLostResults(host, table, reason);

  // Saved: what is on disk is now this visit's starting point, so a second
  // save (a hang-up during the farewell) enters nothing twice.
  table.slots = fresh.slots;
  table.loaded = true;
  table.loadedBytes = bytes;
  table.submitted.clear();
}

void SaveHighScoresAfterHangUp(Host& host, const std::string& scoreFilePath,
                               HighScoreTable& table) {
  if (table.loaded && !table.submitted.empty()) SaveHighScores(host, scoreFilePath, table);
}

}  // namespace gyr
