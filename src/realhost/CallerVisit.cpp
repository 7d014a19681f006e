#include "realhost/CallerVisit.h"

#include <exception>
#include <string>
#include <utility>

#include "realhost/CallerLog.h"
#include "realhost/ProcessEntropy.h"
#include "realhost/RealHost.h"
#include "signals/HangUpSignal.h"

namespace gyr {

int RunVisit(const Caller& caller, std::unique_ptr<Connection> connection,
             const VisitOptions& options, DoorEntry door) {
  RealHostOptions hostOptions;
  hostOptions.utf8 = caller.utf8;
  hostOptions.fast = options.fast;
  hostOptions.ansi = ShowsAnsi(caller.terminalFlags);
  hostOptions.idleSeconds = options.idleSeconds;
  hostOptions.secondsLeft = caller.secondsLeft;
  hostOptions.seed = options.seed;
  hostOptions.seedMix = ProcessRandomValue();
  hostOptions.logPath = options.logPath;
  hostOptions.hangUpSignalled = HangUpSignalled;

  RealHost host(std::move(connection), std::move(hostOptions));
  HostVariables& variables = host.Variables();
  SetUserName(variables, caller.name);
  SetTerminalFlags(variables, caller.terminalFlags);
  variables.NodeNumber = static_cast<std::uint16_t>(caller.node);
  variables.NodeCount = static_cast<std::int16_t>(caller.nodeCount);
  variables.SystemPath = caller.systemPath;
  if (!caller.note.empty()) host.WriteLog(0, "Gyrandor host: " + caller.note);
  host.WriteLog(0, CallerEntersText(caller.name, caller.node, caller.line, caller.utf8));

  int status = 0;
  try {
    door(host);
  } catch (const DoorExit&) {
  } catch (const std::exception& e) {
    host.WriteLog(0, std::string("Gyrandor host: stopped by an error: ") + e.what());
    status = 1;
  }
  host.WaitForGoodbyeToShow();
  return status;
}

}  // namespace gyr
