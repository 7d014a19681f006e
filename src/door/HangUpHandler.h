// The hang-up handler: what the door still puts right when the host cuts a
// visit off.
#pragma once

#include <cstdint>

namespace gyr {

// The kind-7 handler; context is the Visit. ClearActivityHook is the door's
// fixed name for it, though it does more than clear: it saves the results of
// games the caller finished and the banked score of a game cut off, blanks
// this node's activity record and returns 0. The host calls ExitToHost after it.
int ClearActivityHook(void* context, std::uint16_t key);

}  // namespace gyr
