#include "door/HangUpHandler.h"

#include "door/VisitLog.h"
#include "game/GameLoop.h"
#include "host/Host.h"
#include "scores/HighScores.h"
#include "visit/NodeActivity.h"
#include "visit/Visit.h"

namespace gyr {

// Everything a cut-off visit must still put right belongs here: the host
// ends the door as soon as this returns.
int ClearActivityHook(void* context, std::uint16_t /*key*/) {
  auto& visit = *static_cast<Visit*>(context);
  // Games finished before the line dropped keep their results, and so does
  // the game being played, with the score it had banked.
  SubmitUnfinishedGame(visit);
  SaveHighScoresAfterHangUp(visit);
  LogVisitEnd(visit, visit.host.CutOffReason());
  LeaveNode(visit);
  return 0;
}

}  // namespace gyr
