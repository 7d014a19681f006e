// Closes a descriptor of the platform's C library (close, or _close on
// Windows), for UniqueFd.
#pragma once

namespace gyr {

void CloseDescriptor(int fd);

}  // namespace gyr
