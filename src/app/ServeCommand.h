// gyrandor --serve: the telnet server of our own, one door process per
// caller (a fork on Linux, the program again on Windows).
#pragma once

#include "app/CommandLine.h"

namespace gyr {

int RunServeCommand(const CommandLineOptions& options);

}  // namespace gyr
