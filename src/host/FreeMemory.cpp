#include "host/FreeMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gyr {

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);  // also the free pages inside the heap, not only at its top
#endif
}

}  // namespace gyr
