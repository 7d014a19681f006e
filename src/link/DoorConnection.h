// Chooses how the door reaches its caller from what the drop file says.
#pragma once

#include <memory>
#include <string>

#include "bbs/DropFile.h"
#include "link/Connection.h"

namespace gyr {

// Comm type 2 with a handle that is an open stream socket gives a telnet
// connection, comm type 1 with an open descriptor a plain one; both take the
// descriptor over and close it when they go. Anything else gives nullptr:
// the door talks to standard input and output. When a handle was named but
// cannot be used, note gets one line for the log saying so; otherwise it is
// left empty.
std::unique_ptr<Connection> OpenDoorConnection(const DropFileInfo& info, std::string& note);

}  // namespace gyr
