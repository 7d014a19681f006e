#include "door/detail/HangUpHandler.h"

#include "door/Visit.h"
#include "door/detail/VisitLog.h"
#include "game/GameLoop.h"
#include "host/Host.h"
#include "scores/HighScores.h"
#include "settings/NodeActivity.h"

namespace gyr {

// Everything a cut-off visit must still put right belongs here: the host
// ends the door as soon as this returns.
void FinishCutOffVisit(Visit& visit) {
  // Games finished before the line dropped keep their results, and so does
  // the game being played, with the score it had banked.
  SubmitUnfinishedGame(visit.game, visit.highScores, UserName(visit.host.Variables()));
  SaveHighScoresAfterHangUp(visit.host, visit.scoreFilePath, visit.highScores);
  LogVisitEnd(visit.host, visit.highScores, visit.host.CutOffReason(), visit.endLogged);
  LeaveNode(visit.host, visit.nodeHold);
}

}  // namespace gyr
