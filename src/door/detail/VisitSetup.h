// What a visit sets up before the title.
#pragma once

namespace gyr {

struct Visit;

// The random seed (low 16 bits of the host's time) and the paths of GYR.WRD
// and GYR.STF in the system directory.
void PrepareVisit(Visit& visit);

}  // namespace gyr
