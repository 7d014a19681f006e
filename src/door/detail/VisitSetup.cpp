#include "door/detail/VisitSetup.h"

#include "door/Visit.h"
#include "host/Host.h"

namespace gyr {

void PrepareVisit(Visit& visit) {
  Host& host = visit.host;
  host.SeedRandom(host.Time() & 0xFFFFu);
  // The system directory is used whole however long it is: a path cut short
  // would name some other file.
  visit.wordFilePath = host.Variables().systemPath + "GYR.WRD";
  visit.scoreFilePath = host.Variables().systemPath + "GYR.STF";
}

}  // namespace gyr
