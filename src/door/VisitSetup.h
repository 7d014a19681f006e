// The tables and paths a visit fills before the title.
#pragma once

namespace gyr {

struct Visit;

// Wheel values, menu descriptions, the random seed (low 16 bits of the
// host's time) and the paths of GYR.WRD and GYR.STF in the system directory.
void FillVisitTables(Visit& visit);

}  // namespace gyr
