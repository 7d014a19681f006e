/*
 * Turns the drop file's comm type and handle into a connection, testing the handle first, so that
 * one which fails the test is never taken over or closed here.
 */
#include "link/DoorConnection.h"

#include "link/FdConnection.h"
#include "link/Handles.h"
#include "link/TelnetConnection.h"

namespace gyr {

SocketKind DefaultSocketKind(const DropFileInfo& info) {
  return info.host == DropFileHost::Synchronet ? SocketKind::Raw : SocketKind::Telnet;
}

Result<std::unique_ptr<Connection>> OpenDoorConnection(const DropFileInfo& info, SocketKind kind) {
  const std::string handle = std::to_string(info.handle);
  switch (info.commType) {
    case 2:
      // Some hosts write type 2 with handle -1 (or a stale number) for doors
      // they run on standard input and output.
      if (IsStreamSocketHandle(info.handle)) {
        if (kind == SocketKind::Raw) return std::make_unique<FdConnection>(info.handle);
        return std::make_unique<TelnetConnection>(info.handle);
      }
      return Fail("handle " + handle + " is not an open socket; using standard input and output");
    case 1:
      if (IsOpenLineHandle(info.handle)) return std::make_unique<FdConnection>(info.handle);
      return Fail("handle " + handle +
                  " is not an open descriptor; using standard input and output");
    // Comm type 0, like every type but 1 and 2, ends here with its handle unchecked. This is a
    // success that holds a null pointer, so a caller must test the pointer as well as the result.
    default:
      return std::unique_ptr<Connection>();
  }
}

}  // namespace gyr
