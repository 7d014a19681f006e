#include "door/DoorMain.h"

#include <string>
#include <utility>

#include "door/MainMenu.h"
#include "door/Visit.h"
#include "door/detail/Farewell.h"
#include "door/detail/HangUpHandler.h"
#include "door/detail/VisitLog.h"
#include "door/detail/VisitSetup.h"
#include "host/Host.h"
#include "scores/HighScores.h"
#include "settings/LogPrefix.h"
#include "settings/NodeActivity.h"
#include "settings/Settings.h"
#include "term/KeyInput.h"
#include "term/MainScreen.h"

namespace gyr {
namespace {

constexpr std::uint32_t kAnsiFlags = kTerminalAnsi | kTerminalAvatar | kTerminalAnsiFull;

// A handler installed with the host. When a hang-up unwinds the visit, the
// handler is withdrawn on the way out, so the host never keeps a reference
// into a visit that is gone.
template <typename Handler>
class InstalledHandler {
 public:
  using Setter = void (Host::*)(Handler);
  InstalledHandler(Host& host, Setter set, Handler handler) : host_(host), set_(set) {
    (host_.*set_)(std::move(handler));
  }
  ~InstalledHandler() { Remove(); }
  InstalledHandler(const InstalledHandler&) = delete;
  InstalledHandler& operator=(const InstalledHandler&) = delete;

  void Remove() {
    if (!installed_) return;
    installed_ = false;
    (host_.*set_)(Handler());
  }

 private:
  Host& host_;
  Setter set_;
  bool installed_ = true;
};

void RefuseCaller(Host& host) {
  host.WriteLog(DoorLogLine("User has no ANSI"));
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
  host.WaitForEnter(visit.settings.enterPex);
  FlushKeys(host);
}

void RunVisit(Visit& visit) {
  Host& host = visit.host;
  if ((TerminalFlags(host.Variables()) & kAnsiFlags) == 0) RefuseCaller(host);

  InstalledHandler<HangUpHandler> hangUp(host, &Host::SetHangUpHandler,
                                         [&visit] { FinishCutOffVisit(visit); });
  LoadSettings(host, visit.settings);
  PrepareVisit(visit);
  LoadHighScores(host, visit.scoreFilePath, visit.highScores);
  InstalledHandler<LocalKeyHandler> localKeys(
      host, &Host::SetLocalKeyHandler,
      [&pending = visit.pendingKey](std::uint16_t key) { return LocalKeyHook(pending, key); });

  HoldNode(visit.host, visit.nodeHold);
  ShowTitle(visit);
  DrawMainScreen(host);
  DrawLogo(host);
  StartMainMenu(host, visit.menu);
  RunMainMenu(visit);

  SaveHighScores(host, visit.scoreFilePath, visit.highScores);
  LogVisitEnd(host, visit.highScores, visit.menu.leftByEscape ? "Esc" : "menu", visit.endLogged);
  localKeys.Remove();
  ShowFarewell(host);
  hangUp.Remove();
  LeaveNode(visit.host, visit.nodeHold);
  host.ExitToHost();
}

}  // namespace

int DoorMain(Host& host) {
  host.WriteLog(std::string(kLogPrefix) + " - [KVB] Productions");
  try {
    Visit visit(host);
    RunVisit(visit);
  } catch (const DoorExit&) {
    // ExitToHost, from the end of the visit or from the host's hang-up path.
  }
  return 0;
}

}  // namespace gyr
