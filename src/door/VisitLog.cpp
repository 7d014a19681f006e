/*
 * Builds the log line that closes a visit and writes it at most once, guarded by the visit's
 * endLogged flag.
 */
#include "door/VisitLog.h"

#include "host/Host.h"
#include "host/LogQuote.h"
#include "visit/Visit.h"

namespace gyr {

std::string VisitEndText(std::string_view name, std::string_view how, const HighScoreTable& table) {
  std::string text = "Gyr 1.0 : " + QuotedForLog(name) + " leaves (" + std::string(how) + "): ";
  if (table.resultsOffered == 0) return text + "no game played";
  // Zero has already returned, so only 1 takes the singular.
  text += std::to_string(table.resultsOffered) + (table.resultsOffered == 1 ? " game" : " games");
  text += ", best " + std::to_string(table.bestOffered);
  return text + (table.bestEntered ? ", entered the high scores" : ", not in the high scores");
}

void LogVisitEnd(Visit& visit, std::string_view how) {
  if (visit.endLogged) return;
  // Set before the write, so a second call made while WriteLog is still running returns at once.
  visit.endLogged = true;
  visit.host.WriteLog(0, VisitEndText(UserName(visit.host.Variables()), how, visit.highScores));
}

}  // namespace gyr
