/*
 * Asks the kernel whether a handle is open, and whether it is a stream socket.
 */
#include "link/Handles.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace gyr {

bool IsOpenLineHandle(int handle) { return handle >= 0 && ::fcntl(handle, F_GETFD) != -1; }

bool IsStreamSocketHandle(int handle) {
  struct stat status {};
  if (handle < 0 || ::fstat(handle, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  int type = 0;
  socklen_t length = sizeof type;
  // A datagram socket gets past the S_ISSOCK test and is refused here.
  return ::getsockopt(handle, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

}  // namespace gyr
