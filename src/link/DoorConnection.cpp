#include "link/DoorConnection.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "link/FdConnection.h"
#include "link/TelnetConnection.h"

namespace gyr {
namespace {

bool IsOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

bool IsStreamSocket(int fd) {
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  int type = 0;
  socklen_t length = sizeof type;
  return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

}  // namespace

SocketKind DefaultSocketKind(const DropFileInfo& info) {
  return info.host == DropFileHost::Synchronet ? SocketKind::Raw : SocketKind::Telnet;
}

Result<std::unique_ptr<Connection>> OpenDoorConnection(const DropFileInfo& info, SocketKind kind) {
  const std::string handle = std::to_string(info.handle);
  switch (info.commType) {
    case 2:
      // Some hosts write type 2 with handle -1 (or a stale number) for doors
      // they run on standard input and output.
      if (IsStreamSocket(info.handle)) {
        if (kind == SocketKind::Raw) return std::make_unique<FdConnection>(info.handle);
        return std::make_unique<TelnetConnection>(info.handle);
      }
      return Fail("handle " + handle + " is not an open socket; using standard input and output");
    case 1:
      if (IsOpen(info.handle)) return std::make_unique<FdConnection>(info.handle);
      return Fail("handle " + handle +
                  " is not an open descriptor; using standard input and output");
    default:
      return std::unique_ptr<Connection>();
  }
}

}  // namespace gyr
