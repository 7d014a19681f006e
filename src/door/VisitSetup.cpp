#include "door/VisitSetup.h"

#include "host/Host.h"
#include "visit/Visit.h"

namespace gyr {

void FillVisitTables(Visit& visit) {
  Host& host = visit.host;
  visit.WheelValues = kWheelValues;
  visit.MenuDescriptions = {"Play Gyrandor", "View the high scores",
                            "Leave Gyrandor, go back to the BBS"};
  host.SeedRandom(host.Time() & 0xFFFFu);
  // The system directory is used whole however long it is: a path cut short
  // would name some other file.
  visit.wordFilePath = host.Variables().systemPath + "GYR.WRD";
  visit.scoreFilePath = host.Variables().systemPath + "GYR.STF";
}

}  // namespace gyr
