// gyrandor --serve: the telnet server of our own, one door process per
// caller. Not in the Windows build yet, which says so.
#pragma once

#include "app/CommandLine.h"

namespace gyr {

int RunServeCommand(const CommandLineOptions& options);

}  // namespace gyr
