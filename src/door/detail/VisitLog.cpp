/*
 * Words the closing log line of a visit from its score table and writes it once, with the caller
 * of LogVisitEnd holding the flag that remembers it.
 */
#include "door/detail/VisitLog.h"

#include "host/Host.h"
#include "host/LogQuote.h"
#include "scores/HighScoreTable.h"
#include "settings/LogPrefix.h"

namespace gyr {

std::string VisitEndText(std::string_view name, std::string_view how, const HighScoreTable& table) {
  std::string text = DoorLogLine(QuotedForLog(name) + " leaves (" + std::string(how) + "): ");
  // With no result offered there is no best score to name, so the line ends here.
  if (table.resultsOffered == 0) return text + "no game played";
  text += std::to_string(table.resultsOffered) + (table.resultsOffered == 1 ? " game" : " games");
  text += ", best " + std::to_string(table.bestOffered);
  return text + (table.bestEntered ? ", entered the high scores" : ", not in the high scores");
}

void LogVisitEnd(Host& host, const HighScoreTable& table, std::string_view how, bool& endLogged) {
  if (endLogged) return;
  // Claimed before the write, so a call that arrives during WriteLog adds no second line.
  endLogged = true;
  host.WriteLog(VisitEndText(UserName(host.Variables()), how, table));
}

}  // namespace gyr
