// gyrandor-league: the league's commands run in this program, which links
// the signature library.
#include "app/LeagueCommands.h"

namespace gyr {

int RunLeagueCommand(const CommandLineOptions& options, char** /*argv*/) {
  switch (options.mode) {
    case RunMode::LeagueKeygen:
      return RunLeagueKeygen(options);
    case RunMode::LeagueSync:
      return RunLeagueSync(options);
    case RunMode::LeagueHub:
      return RunLeagueHub(options);
    default:
      return 2;
  }
}

}  // namespace gyr
