#include "scores/HighScores.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "bbs/FolderFile.h"
#include "host/Host.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreRecords.h"
#include "visit/Visit.h"

namespace gyr {
namespace {

// One line for the sysop: why the save did not happen and what it would have
// kept, so that the results can be entered by hand.
void LogLostResults(Visit& visit, const std::string& reason) {
  std::string line = "Gyr 1.0 : high scores not saved (" + reason + ")";
  const auto& submitted = visit.highScores.submitted;
  if (submitted.empty()) {
    line += "; this visit had no results";
  } else {
    line += "; lost:";
    for (std::size_t i = 0; i < submitted.size(); ++i) {
      line += (i == 0 ? " " : ", ") + submitted[i].name + " " + std::to_string(submitted[i].score);
    }
  }
  visit.host.WriteLog(0, line);
  // Logged once: a second save on the way out (a hang-up during the
  // farewell) would only say it again.
  visit.highScores.submitted.clear();
}

// The table to save, given what GYR.STF holds now: another node may have
// saved since this visit loaded; its results stay, and this visit's enter by
// the same rules, in the order they were played.
HighScoreTable Merged(const HighScoreTable& table, const std::optional<std::string>& now) {
  HighScoreTable fresh = table;
  if (!table.loaded || now != table.loadedBytes) {
    DecodeScoreRecords(now.value_or(std::string()), fresh);
    for (const SubmittedResult& result : table.submitted) {
      EnterScore(fresh, result.name, result.score);
    }
  }
  return fresh;
}

// What is on disk is now this visit's starting point, so that a second save
// (a hang-up during the farewell) enters nothing twice.
void Saved(HighScoreTable& table, const HighScoreTable& fresh, std::string bytes) {
  table.slots = fresh.slots;
  table.loaded = true;
  table.loadedBytes = std::move(bytes);
  table.submitted.clear();
}

// Most visits enter nothing: when GYR.STF already holds exactly the list
// this visit would write, it is left alone, with no lock, temporary file,
// sync or rename before the farewell. No lock is needed to tell: a save
// renames a whole file into place, so the read sees one node's whole list,
// and when this visit's results change nothing in it there is nothing of
// this visit to lose.
bool AlreadySaved(Visit& visit) {
  HighScoreTable& table = visit.highScores;
  const std::optional<std::string> held = ReadWholeScoreFile(visit.ScoreFilePath);
  if (!held) return false;  // missing or unreadable: the locked save sees to it
  const std::optional<std::string> now = held->substr(0, std::min(held->size(), kScoreFileSize));
  const HighScoreTable fresh = Merged(table, now);
  std::string bytes = EncodeScoreRecords(fresh);
  if (bytes != *held) return false;
  Saved(table, fresh, std::move(bytes));
  return true;
}

}  // namespace

void LoadHighScores(Visit& visit) {
  HighScoreTable& table = visit.highScores;
  int error = 0;
  table.loadedBytes = ReadScoreFile(visit.ScoreFilePath, &error);
  if (!table.loadedBytes && (error == ELOOP || error == EINVAL)) {
    visit.host.WriteLog(0,
                        "Gyr 1.0 : GYR.STF is " +
                            std::string(error == ELOOP ? "a symbolic link" : "not a regular file") +
                            "; it is not used");
  }
  DecodeScoreRecords(table.loadedBytes.value_or(std::string()), table);
  table.loaded = true;
  table.submitted.clear();
}

void SaveHighScores(Visit& visit, const LockWait& wait) {
  HighScoreTable& table = visit.highScores;
  switch (ScoreFileStatus(visit.ScoreFilePath)) {
    case ScoreFileState::ReadOnly:
      return;  // the sysop keeps the file as it is
    case ScoreFileState::Refused:
      return LogLostResults(visit, IsSymbolicLink(visit.ScoreFilePath)
                                       ? "GYR.STF is a symbolic link"
                                       : "GYR.STF is not a regular file or cannot be looked at");
    case ScoreFileState::Missing:
    case ScoreFileState::Writable:
      break;
  }
  if (AlreadySaved(visit)) return;
  const FolderLock lock(ScoreLockPath(visit.ScoreFilePath), wait);
  if (!lock.Held()) return LogLostResults(visit, lock.Reason());

  int error = 0;
  const std::optional<std::string> now = ReadScoreFile(visit.ScoreFilePath, &error);
  if (!now && error != ENOENT) {
    return LogLostResults(visit, "cannot read GYR.STF: " + FolderErrorText(error));
  }
  const HighScoreTable fresh = Merged(table, now);

  const std::string bytes = EncodeScoreRecords(fresh);
  std::string reason;
  if (!ReplaceScoreFile(visit.ScoreFilePath, bytes, reason)) return LogLostResults(visit, reason);

  Saved(table, fresh, bytes);
}

void SaveHighScoresAfterHangUp(Visit& visit) {
  if (visit.highScores.loaded && !visit.highScores.submitted.empty()) SaveHighScores(visit);
}

}  // namespace gyr
