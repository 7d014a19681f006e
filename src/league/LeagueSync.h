// The league's two runs: a member board's sync (its results out to the hub,
// the hub's table in) and the hub's merge of what its members sent.
#pragma once

#include <ctime>
#include <string>

#include "league/InstalledTable.h"
#include "league/LeagueConfig.h"
#include "league/LeagueQueue.h"

namespace gyr::league {

struct RunOptions {
  std::int64_t now = 0;      // seconds since 1970
  int lockBoundMs = 30'000;  // how long to wait for another run's lock
};

// A member's sync: installs the newest good table from the inbound, drops
// from the queue what the table says the league has, and file-attaches one
// signed packet of everything still queued for the hub. Safe to run at any
// time and from several nodes at once. 0 when all went well.
int SyncBoard(const LeagueConfig& config, const LogLine& log, const RunOptions& options);

// The hub's run: verifies and merges the packets in its inbound, moves bad
// ones aside, signs a new table and file-attaches it to every member.
int RunHub(const LeagueConfig& config, const LogLine& log, const RunOptions& options);

}  // namespace gyr::league
