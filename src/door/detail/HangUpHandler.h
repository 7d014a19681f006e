// The hang-up handler: what the door still puts right when the host cuts a
// visit off.
#pragma once

namespace gyr {

struct Visit;

// The hang-up handler: saves the results of games the caller finished and
// the banked score of a game cut off, logs how the visit ended and blanks
// this node's activity record. The host calls ExitToHost after it.
void FinishCutOffVisit(Visit& visit);

}  // namespace gyr
