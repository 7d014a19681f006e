// Chooses how the door reaches its caller from what the drop file says.
#pragma once

#include <memory>
#include <string>

#include "base/Result.h"
#include "bbs/DropFile.h"
#include "link/Connection.h"

namespace gyr {

// Comm type 2 with a handle that is an open stream socket gives a telnet
// connection, comm type 1 with an open descriptor a plain one; both take the
// descriptor over and close it when they go. A local door gives nullptr:
// it talks to standard input and output. A handle that was named but cannot
// be used fails, with a line for the log; the door then talks to standard
// input and output too.
Result<std::unique_ptr<Connection>> OpenDoorConnection(const DropFileInfo& info);

}  // namespace gyr
