/*
 * Collects the visit's results above 0, then loads the league configuration beside the score file
 * and appends them to the board's queue. Collecting comes first, so a visit without such a result
 * returns before the configuration is read. A missing configuration ends the call silently; one
 * that fails to load leaves a log line.
 */
#include "scores/LeagueResults.h"

#include "bbs/FolderLock.h"
#include "host/Host.h"
#include "league/LeagueConfig.h"
#include "league/LeagueQueue.h"
#include "scores/HighScoreTable.h"
#include "settings/LogPrefix.h"

namespace gyr {

void QueueLeagueResults(Host& host, const std::string& scoreFilePath, const HighScoreTable& table) {
  // Keeps the trailing slash. Without a slash, rfind gives npos, npos + 1 wraps to 0 and the
  // folder is empty, hence the "./" below.
  const std::string folder = scoreFilePath.substr(0, scoreFilePath.rfind('/') + 1);
  std::vector<league::NewResult> results;
  for (const SubmittedResult& r : table.submitted) {
    if (r.score == 0) continue;
    // The alias is the player's key on this board: the drop files do not
    // all carry a user number.
    std::string player = r.name;
    for (char& c : player) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    results.push_back({player, r.name, r.score, static_cast<std::int64_t>(host.Time())});
  }
  if (results.empty()) return;
  std::string error;
  bool missing = false;
  const auto config = league::LoadLeagueConfig(folder.empty() ? "./" : folder, error, &missing);
  if (missing) return;  // no league on this board
  const league::LogLine log = [&](const std::string& line) { host.WriteLog(DoorLogLine(line)); };
  if (!config) {
    // This path returns without queueing, so the line names each alias with its score.
    std::string line = "league results not queued (" + error + "); lost:";
    for (std::size_t i = 0; i < results.size(); ++i) {
      line += (i == 0 ? " " : ", ") + results[i].alias + " " + std::to_string(results[i].score);
    }
    return log(line);
  }
  league::AppendToQueue(config->systemFolder + league::kQueueName, config->board, results, log,
                        LockWait::kDefaultBoundMs);
}

}  // namespace gyr
