#include "door/DoorMain.h"

#include "door/Farewell.h"
#include "door/HangUpHandler.h"
#include "door/MainMenu.h"
#include "door/VisitLog.h"
#include "door/VisitSetup.h"
#include "host/Host.h"
#include "scores/HighScores.h"
#include "term/KeyInput.h"
#include "term/MainScreen.h"
#include "visit/NodeActivity.h"
#include "visit/Settings.h"
#include "visit/Visit.h"

namespace gyr {
namespace {

constexpr std::uint32_t kAnsiFlags = kTerminalAnsi | kTerminalAvatar | kTerminalAnsiFull;

// A handler installed with the host. When a hang-up unwinds the visit, the
// handler is withdrawn on the way out, so the host never keeps a pointer
// into a visit that is gone.
class InstalledHandler {
 public:
  InstalledHandler(Host& host, int kind, HandlerFunction handler, void* context)
      : host_(host), kind_(kind), handler_(handler), context_(context) {
    host_.InstallHandler(kind_, handler_, context_);
  }
  ~InstalledHandler() { Remove(); }
  InstalledHandler(const InstalledHandler&) = delete;
  InstalledHandler& operator=(const InstalledHandler&) = delete;

  void Remove() {
    if (!installed_) return;
    installed_ = false;
    host_.RemoveHandler(kind_, handler_, context_);
  }

 private:
  Host& host_;
  int kind_;
  HandlerFunction handler_;
  void* context_;
  bool installed_ = true;
};

void RefuseCaller(Host& host) {
  host.WriteLog(0, "Gyr 1.0 : User has no ANSI");
  host.PrintFormatted("\nSorry, Gyrandor requires an ANSI terminal.");
  host.PrintFormatted("\nHit [ENTER] to continue\t");
  host.ExitToHost();
}

void ShowTitle(Visit& visit) {
  Host& host = visit.host;
  host.PrintFormatted("\x07\x0C");
  host.ShowDisplayFile("GYRTITLE", "");
  host.MoveCursor(79, 23);
  host.AfterTitle();
  // Keys typed during the title do not count as an answer to the pause.
  FlushKeys(host);
  host.RunMenuAction(60, visit.settings.EnterPEX);
  FlushKeys(host);
}

void RunVisit(Visit& visit) {
  Host& host = visit.host;
  if ((TerminalFlags(host.Variables()) & kAnsiFlags) == 0) RefuseCaller(host);

  InstalledHandler hangUp(host, kHandlerHangUp, ClearActivityHook, &visit);
  LoadSettings(host, visit.settings);
  FillVisitTables(visit);
  LoadHighScores(visit);
  InstalledHandler localKeys(host, kHandlerLocalKey, LocalKeyHook, &visit.pendingKey);

  HoldNode(visit);
  ShowTitle(visit);
  DrawMainScreen(host);
  DrawLogo(host);
  StartMainMenu(visit);
  RunMainMenu(visit);

  SaveHighScores(visit);
  LogVisitEnd(visit, visit.leftByEscape ? "Esc" : "menu");
  localKeys.Remove();
  ShowFarewell(host);
  hangUp.Remove();
  LeaveNode(visit);
  host.ExitToHost();
}

}  // namespace

int DoorMain(Host& host) {
  host.WriteLog(0, "Gyr 1.0 - [KVB] Productions");
  try {
    Visit visit(host);
    RunVisit(visit);
  } catch (const DoorExit&) {
    // ExitToHost, from the end of the visit or from the host's hang-up path.
  }
  return 0;
}

}  // namespace gyr
