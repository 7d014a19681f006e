// The caller on the door's standard input and output, for a host that runs
// the door that way or names no line the door can use: the pipe or
// pseudo-terminal of a Linux host, the console or pipes on Windows.
#pragma once

#include <memory>

#include "link/Connection.h"

namespace gyr {

// A terminal is switched to raw keys until the connection goes; the host's
// interrupt key is a key like any other.
std::unique_ptr<Connection> OpenStandardLine();

}  // namespace gyr
