/*
 * Carries one caller from settings to exit status. The caller's and the sysop's values become the
 * host's options, the host takes over the connection, its variables are filled, and only then does
 * the door run. The goodbye wait and the report of unlogged lines follow whether the door
 * returned, left by DoorExit or stopped on a standard exception.
 */
#include "realhost/CallerVisit.h"

#include <exception>
#include <string>
#include <utility>

#include "base/Sink.h"
#include "realhost/CallerLog.h"
#include "realhost/ProcessEntropy.h"
#include "realhost/RealHost.h"
#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

// A lost save would go unseen when the log could not be written either.
void TellWhatTheLogMissed(const RealHost& host) {
  const auto& lines = host.UnloggedLines();
  if (lines.empty() || !host.StandardErrorFree()) return;
  StdioSink err(stderr);
  err << "gyrandor: could not write the log " << host.LogPath() << "; it would have said:\n";
  for (const std::string& line : lines) err << "  " << line << "\n";
}

}  // namespace

int RunVisit(const Caller& caller, std::unique_ptr<Connection> connection,
             const VisitOptions& options, DoorEntry door) {
  RealHostOptions hostOptions;
  hostOptions.utf8 = caller.utf8;
  hostOptions.fast = options.fast;
  hostOptions.ansi = ShowsAnsi(caller.terminalFlags);
  // A caller's own limit wins even when it is 0, which switches the host's idle check off.
  hostOptions.idleSeconds = caller.idleSeconds.value_or(options.idleSeconds);
  hostOptions.standardErrorFree = caller.standardErrorFree;
  hostOptions.secondsLeft = caller.secondsLeft;
  hostOptions.seed = options.seed;
  hostOptions.seedMix = ProcessRandomValue();
  hostOptions.logPath = options.logPath;
  hostOptions.hangUpSignalled = HangUpSignalled;
  hostOptions.signalWasHangUp = HangUpWasSighup;

  RealHost host(std::move(connection), std::move(hostOptions));
  HostVariables& variables = host.Variables();
  SetUserName(variables, caller.name);
  SetTerminalFlags(variables, caller.terminalFlags);
  // These must be set before the first WriteLog, which takes the node number and the log's path
  // from them.
  variables.nodeNumber = static_cast<std::uint16_t>(caller.node);
  variables.nodeCount = static_cast<std::int16_t>(caller.nodeCount);
  variables.systemPath = caller.systemPath;
  if (!caller.note.empty()) host.WriteLog("Gyrandor host: " + caller.note);
  host.WriteLog(CallerEntersText(caller.name, caller.node, caller.line, caller.utf8));

  int status = 0;
  try {
    door(host);
  } catch (const DoorExit&) {
  } catch (const std::exception& e) {
    host.WriteLog(std::string("Gyrandor host: stopped by an error: ") + e.what());
    status = 1;
  }
  host.WaitForGoodbyeToShow();
  // Comes last so that a failed write of the error line above is reported too.
  TellWhatTheLogMissed(host);
  return status;
}

}  // namespace gyr
