// The sysop's league commands: --league-keygen, --league-sync, --league-hub.
#pragma once

#include "app/CommandLine.h"

namespace gyr {

int RunLeagueKeygen(const CommandLineOptions& options);
// --league-sync and --league-hub: read GYRLEAGUE.INI, log to GYR.LOG (or
// --log) and to standard error.
int RunLeagueSync(const CommandLineOptions& options);
int RunLeagueHub(const CommandLineOptions& options);

// The program that runs the three: gyrandor-league, which holds the
// signature library. gyrandor, the program a BBS starts once per caller,
// does not link it (its tables, relocated in every process, would cost each
// waiting door some 35 KiB it never uses), and runs gyrandor-league from its
// own folder with the same arguments instead.
inline constexpr const char* kLeagueProgramName = "gyrandor-league";

// --league-keygen, --league-sync or --league-hub as options name it: in
// gyrandor-league itself (programs/LeagueRunsHere.cpp), in gyrandor by
// starting gyrandor-league (programs/LeagueRunsBeside.cpp). argv is the
// program's own, for the one started.
int RunLeagueCommand(const CommandLineOptions& options, char** argv);

}  // namespace gyr
