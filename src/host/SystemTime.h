// The system's two clocks, as every clock of the program reads them: the
// steady one for deadlines and pauses, the wall clock for logs and files.
#pragma once

#include <cstdint>

namespace gyr {

std::int64_t SystemMonotonicMs();   // a steady clock's milliseconds
std::uint32_t SystemWallSeconds();  // seconds since the epoch

}  // namespace gyr
