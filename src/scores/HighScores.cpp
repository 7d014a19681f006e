#include "scores/HighScores.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "bbs/ActivityFile.h"
#include "bbs/FolderFile.h"
#include "bbs/FolderLock.h"
#include "bbs/StaleTemporaries.h"
#include "host/Host.h"
#include "scores/LeagueResults.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreRecords.h"
#include "settings/LogPrefix.h"

namespace gyr {
namespace {

// One line for the sysop: why the save did not happen and what it would have
// kept, so that the results can be entered by hand.
void LogLostResults(Host& host, const std::string& scoreFilePath, HighScoreTable& table,
                    const std::string& reason) {
  std::string line = DoorLogLine("high scores not saved (" + reason + ")");
  const auto& submitted = table.submitted;
  if (submitted.empty()) {
    line += "; this visit had no results";
  } else {
    line += "; lost:";
    for (std::size_t i = 0; i < submitted.size(); ++i) {
      line += (i == 0 ? " " : ", ") + submitted[i].name + " " + std::to_string(submitted[i].score);
      // The leaving line must not claim a place that was never written.
      if (submitted[i].score == table.bestOffered) table.bestEntered = false;
    }
  }
  host.WriteLog(line);
  // Logged once: a second save on the way out (a hang-up during the
  // farewell) would only say it again. The league hears of them all the same.
  QueueLeagueResults(host, scoreFilePath, table);
  table.submitted.clear();
}

// A save whose lock was taken over tries again this many times in all.
constexpr int kMergeAttempts = 3;

// Temporary files of saves killed before their rename, of GYR.STF and of
// TOLVAN.ON beside it, and the fallback lock's own.
void RemoveLeftOverTemporaries(const std::string& scoreFilePath, int staleMs) {
  const auto slash = scoreFilePath.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : scoreFilePath.substr(0, slash + 1);
  const std::string name = scoreFilePath.substr(slash == std::string::npos ? 0 : slash + 1);
  RemoveStaleTemporaries(folder, name + ".", ".TMP", staleMs);
  RemoveStaleTemporaries(folder, std::string(kActivityFileName) + ".", ".TMP", staleMs);
  const std::string held = FolderLock::FallbackPath(ScoreLockPath(name));
  RemoveStaleTemporaries(folder, held + ".", ".STALE", staleMs);
  RemoveStaleTemporaries(folder, held + ".", ".FREE", staleMs);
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
// (a hang-up during the farewell) enters nothing twice; the league hears of
// the results.
void Saved(Host& host, const std::string& scoreFilePath, HighScoreTable& table,
           const HighScoreTable& fresh, std::string bytes) {
  table.slots = fresh.slots;
  table.loaded = true;
  table.loadedBytes = std::move(bytes);
  QueueLeagueResults(host, scoreFilePath, table);
  table.submitted.clear();
}

// Most visits enter nothing: when GYR.STF already holds exactly the list
// this visit would write, it is left alone, with no lock, temporary file,
// sync or rename before the farewell. No lock is needed to tell: a save
// renames a whole file into place, so the read sees one node's whole list,
// and when this visit's results change nothing in it there is nothing of
// this visit to lose.
bool AlreadySaved(Host& host, const std::string& scoreFilePath, HighScoreTable& table) {
  const std::optional<std::string> held = ReadWholeScoreFile(scoreFilePath);
  if (!held) return false;  // missing or unreadable: the locked save sees to it
  const std::optional<std::string> now = held->substr(0, std::min(held->size(), kScoreFileSize));
  const HighScoreTable fresh = Merged(table, now);
  std::string bytes = EncodeScoreRecords(fresh);
  if (bytes != *held) return false;
  Saved(host, scoreFilePath, table, fresh, std::move(bytes));
  return true;
}

}  // namespace

void LoadHighScores(Host& host, const std::string& scoreFilePath, HighScoreTable& table) {
  const auto read = ReadScoreFile(scoreFilePath);
  table.loadedBytes = read ? std::optional<std::string>(*read) : std::nullopt;
  const int error = read ? 0 : read.Code();
  if (!read && (error == ELOOP || error == EINVAL)) {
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
      // The sysop keeps the file as it is, but must still see what is lost;
      // the league still hears of the results.
      if (table.submitted.empty()) return;
      return LogLostResults(host, scoreFilePath, table, "GYR.STF is read-only");
    case ScoreFileState::Refused:
      return LogLostResults(host, scoreFilePath, table,
                            IsSymbolicLink(scoreFilePath)
                                ? "GYR.STF is a symbolic link"
                                : "GYR.STF is not a regular file or cannot be looked at");
    case ScoreFileState::Missing:
    case ScoreFileState::Writable:
      break;
  }
  if (AlreadySaved(host, scoreFilePath, table)) return;
  // A fallback lock whose holder was stopped past the stale bound is taken
  // over: the save then finds, right before its rename, that the lock or the
  // file is no longer what it merged with, and merges again under a fresh
  // lock, so that the other node's result stays.
  for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
    const FolderLock lock(ScoreLockPath(scoreFilePath), wait);
    if (!lock.Held()) return LogLostResults(host, scoreFilePath, table, lock.Reason());
    if (attempt == 0) RemoveLeftOverTemporaries(scoreFilePath, wait.staleMs);

    const auto read = ReadScoreFile(scoreFilePath);
    const ScoreFileStamp merged = StampOf(scoreFilePath);
    if (!read && read.Code() != ENOENT) {
      return LogLostResults(host, scoreFilePath, table,
                            "cannot read GYR.STF: " + FolderErrorText(read.Code()));
    }
    const HighScoreTable fresh =
        Merged(table, read ? std::optional<std::string>(*read) : std::nullopt);

    std::string bytes = EncodeScoreRecords(fresh);
    if (attempt == 0 && wait.beforeReplace) wait.beforeReplace();
    bool overtaken = false;
    const auto stillOurs = [&] {
      overtaken = !lock.StillHeld() || StampOf(scoreFilePath) != merged;
      return !overtaken;
    };
    const auto replaced = ReplaceScoreFile(scoreFilePath, bytes, stillOurs);
    if (replaced) return Saved(host, scoreFilePath, table, fresh, std::move(bytes));
    if (!overtaken) return LogLostResults(host, scoreFilePath, table, replaced.Error());
  }
  LogLostResults(host, scoreFilePath, table,
                 "another node took the lock over " + std::to_string(kMergeAttempts) +
                     " times during the save");
}

void SaveHighScoresAfterHangUp(Host& host, const std::string& scoreFilePath,
                               HighScoreTable& table) {
  if (table.loaded && !table.submitted.empty()) SaveHighScores(host, scoreFilePath, table);
}

}  // namespace gyr
