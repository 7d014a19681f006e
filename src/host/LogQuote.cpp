/*
 * Builds the quoted name byte by byte: a"b comes out as "a\"b".
 */
#include "host/LogQuote.h"

namespace gyr {

std::string QuotedForLog(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace gyr
