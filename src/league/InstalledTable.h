// The hub's table as a board keeps it (GYRLEAGUE.TBL), read back for the
// door's league page and for the next sync. Apart from the sync itself, so
// that the door, which only shows the table, does not link the signing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "league/LeagueFormat.h"

namespace gyr::league {

// The most the league's runs read of any one file.
inline constexpr std::size_t kLeagueFileLimit = 64u << 20;

// A signed table's body parsed, its signature handed back when asked for;
// nothing, and a reason, when it is damaged.
std::optional<Table> ReadTableFile(const std::string& bytes, std::string& reason,
                                   std::string* signature = nullptr);

// The table installed on this board (GYRLEAGUE.TBL), read back; nothing
// when there is none or it is damaged.
std::optional<Table> InstalledTable(const std::string& systemFolder);

}  // namespace gyr::league
