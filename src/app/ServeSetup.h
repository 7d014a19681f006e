// What `--serve` takes from the command line on every platform: where it
// listens, how many nodes, the system folder, the log, the exempt addresses.
#pragma once

#include "app/CommandLine.h"
#include "base/Result.h"
#include "server/TelnetServer.h"

namespace gyr {

// The server's settings, the system folder checked; a bad folder is the reason.
Result<ServeSettings> ServeSettingsOf(const CommandLineOptions& options);

}  // namespace gyr
