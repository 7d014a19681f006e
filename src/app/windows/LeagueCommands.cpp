/*
 * Answers the league's three commands on Windows with a refusal: each names its option on standard
 * error and returns status 2, without looking at the parsed options.
 */
#include "app/LeagueCommands.h"

#include "base/Sink.h"

namespace gyr {
namespace {

int NotHere(const char* option) {
  StdioSink err(stderr);
  err << "gyrandor: " << option << ": the league is not in the Windows build yet\n";
  return 2;
}

}  // namespace

int RunLeagueKeygen(const CommandLineOptions& /*options*/) { return NotHere("--league-keygen"); }
int RunLeagueSync(const CommandLineOptions& /*options*/) { return NotHere("--league-sync"); }
int RunLeagueHub(const CommandLineOptions& /*options*/) { return NotHere("--league-hub"); }

}  // namespace gyr
