/*
 * Words the entry line that RunVisit logs, quoting the name but taking the connection text as it
 * is.
 */
#include "realhost/CallerLog.h"

#include "host/LogQuote.h"

namespace gyr {

std::string CallerEntersText(std::string_view name, int node, std::string_view line, bool utf8) {
  return "Gyrandor host: " + QuotedForLog(name) + " enters on node " + std::to_string(node) +
         " by " + std::string(line) + (utf8 ? ", utf8" : ", cp437");
}

}  // namespace gyr
