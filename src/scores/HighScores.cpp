#include "scores/HighScores.h"
#include "scores/ScoreEntry.h"

#include "visit/Visit.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreRecords.h"

namespace gyr {

void LoadHighScores(Visit& visit) {
  HighScoreTable& table = visit.highScores;
  table.loadedBytes = ReadScoreFile(visit.ScoreFilePath);
  DecodeScoreRecords(table.loadedBytes.value_or(std::string()), table);
  table.loaded = true;
  table.submitted.clear();
}

void SaveHighScores(Visit& visit) {
  HighScoreTable& table = visit.highScores;
  const ScoreFileLock lock(visit.ScoreFilePath);
  if (!lock.Opened()) return;  // the folder is not writable
  if (!ScoreFileWritable(visit.ScoreFilePath)) return;

  // Another node may have saved since this visit loaded: its results stay,
  // and this visit's enter by the same rules, in the order they were played.
  HighScoreTable fresh = table;
  const std::optional<std::string> now = ReadScoreFile(visit.ScoreFilePath);
  if (!table.loaded || now != table.loadedBytes) {
    DecodeScoreRecords(now.value_or(std::string()), fresh);
    for (const SubmittedResult& result : table.submitted) {
      EnterScore(fresh, result.name, result.score);
    }
  }

  const std::string bytes = EncodeScoreRecords(fresh);
  if (!ReplaceScoreFile(visit.ScoreFilePath, bytes, !lock.Locked())) return;

  // Saved: what is on disk is now this visit's starting point, so a second
  // save (a hang-up during the farewell) enters nothing twice.
  table.slots = fresh.slots;
  table.loaded = true;
  table.loadedBytes = bytes;
  table.submitted.clear();
}

void SaveHighScoresAfterHangUp(Visit& visit) {
  if (visit.highScores.loaded && !visit.highScores.submitted.empty()) SaveHighScores(visit);
}

}  // namespace gyr
