/*
 * Reads a table file in two steps, splitting off the signature line and then parsing the body. The
 * signature is handed back but not checked here.
 */
#include "league/InstalledTable.h"

#include "league/LeagueConfig.h"
#include "league/LeagueFiles.h"

namespace gyr::league {

std::optional<Table> ReadTableFile(const std::string& bytes, std::string& reason,
                                   std::string* signature) {
  const auto parts = SplitSigned(bytes);
  if (!parts) {
    reason = "no signature line (damaged or truncated)";
    return std::nullopt;
  }
  if (signature != nullptr) *signature = parts->signature;
  return ParseTableBody(parts->body, reason);
}

std::optional<Table> InstalledTable(const std::string& systemFolder) {
  // The reason is dropped: a missing, unreadable or damaged file all look like no table to the
  // door.
  std::string reason;
  const auto bytes = ReadLeagueFile(WithSlash(systemFolder) + kTableName, kLeagueFileLimit, reason);
  if (!bytes) return std::nullopt;
  return ReadTableFile(*bytes, reason);
}

}  // namespace gyr::league
