// Chooses how the door reaches its caller from what the drop file says.
#pragma once

#include <memory>
#include <string>

#include "base/Result.h"
#include "bbs/DropFile.h"
#include "link/Connection.h"

namespace gyr {

// What a DOOR32.SYS socket (comm type 2) carries. Telnet: the caller's own
// telnet connection, on which the door strips commands and doubles 0xFF.
// Raw: a pass-through on which the host does the telnet work itself (what
// current Synchronet versions hand a socket door), 8-bit clean both ways.
enum class SocketKind { Telnet, Raw };

// Raw for the host known to hand over a pass-through (Synchronet), telnet
// for every other.
SocketKind DefaultSocketKind(const DropFileInfo& info);

// Comm type 2 with a handle that is an open stream socket gives a telnet
// connection (a plain one when kind is Raw), comm type 1 with an open
// descriptor a plain one; both take the descriptor over and close it when
// they go. A local door gives nullptr: it talks to standard input and
// output. A handle that was named but cannot be used fails, with a line for
// the log; the door then talks to standard input and output too.
Result<std::unique_ptr<Connection>> OpenDoorConnection(const DropFileInfo& info,
                                                       SocketKind kind = SocketKind::Telnet);

}  // namespace gyr
