// Gives the memory that a door has freed back to the system while it waits.
#pragma once

namespace gyr {

// Start-up reads files and builds screens in buffers that are freed again,
// but their pages stay with the process; this hands the free pages back, so
// that a door waiting for its caller holds only what it still uses.
void ReturnFreeMemory();

}  // namespace gyr
