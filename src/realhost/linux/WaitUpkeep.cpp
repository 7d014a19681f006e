/*
 * Zero asks glibc to leave no spare room atop the heap.
 */
#include "realhost/WaitUpkeep.h"

#include <malloc.h>

namespace gyr {

void ReturnFreedMemory() { ::malloc_trim(0); }

}  // namespace gyr
