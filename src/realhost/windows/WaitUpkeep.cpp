#include "realhost/WaitUpkeep.h"

#include <windows.h>

namespace gyr {

// The process heap gives its free pages back when it is compacted.
void ReturnFreedMemory() { ::HeapCompact(::GetProcessHeap(), 0); }

}  // namespace gyr
