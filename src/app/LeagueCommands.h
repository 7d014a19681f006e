// The sysop's league commands: --league-keygen, --league-sync, --league-hub.
#pragma once

#include "app/CommandLine.h"

namespace gyr {

int RunLeagueKeygen(const CommandLineOptions& options);
// --league-sync and --league-hub: read GYRLEAGUE.INI, log to GYR.LOG (or
// --log) and to standard error.
int RunLeagueSync(const CommandLineOptions& options);
int RunLeagueHub(const CommandLineOptions& options);

}  // namespace gyr
