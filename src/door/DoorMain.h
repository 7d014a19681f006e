// The door's entry: runs one visit from start to farewell.
#pragma once

namespace gyr {

class Host;

// Always returns 0, whether the visit ends normally, is refused or is cut off.
int DoorMain(Host& host);

}  // namespace gyr
