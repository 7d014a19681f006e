#include "app/ServeCommand.h"

#include "app/HostLaunch.h"
#include "base/Sink.h"
#include "bbs/DataFolder.h"
#include "door/DoorMain.h"
#include "link/NumericAddress.h"
#include "server/ServedDoor.h"
#include "server/TelnetServer.h"

namespace gyr {
namespace {

// The telnet server's settings and what each node's door runs with.
struct ServeSetup {
  ServeSettings server;
  ServedDoorOptions door;
};

Result<ServeSetup> MakeServeSetup(const CommandLineOptions& options) {
  const auto path = CheckSystemFolder(options.path.value_or("."));
  if (!path) return path.Why();
  ServeSetup setup;
  ServeSettings& settings = setup.server;
  settings.address = options.serveAddress;  // empty: the server's own default
  settings.port = options.servePort;
  // A host name is a wrong command line (status 2), refused before the
  // server starts: addresses are numeric, with no name service behind them.
  NumericAddress numeric;
  if (!settings.address.empty() && !ParseNumericAddress(settings.address, settings.port, numeric)) {
    return Fail("cannot listen on " + settings.address + ":" + std::to_string(settings.port) +
                ": give a numeric address, such as 127.0.0.1 or ::1");
  }
  if (options.nodes) settings.nodes = *options.nodes;
  settings.systemPath = *path;
  settings.logPath = options.logFile.value_or("");
  if (options.charset) settings.utf8 = *options.charset == Charset::Utf8;
  settings.exempt = options.exempt;
  setup.door.systemPath = *path;
  setup.door.visit = VisitOptionsOf(options);
  return setup;
}

}  // namespace

int RunServeCommand(const CommandLineOptions& options) {
  const auto setup = MakeServeSetup(options);
  if (!setup) {
    StdioSink err(stderr);
    err << "gyrandor: " << setup.Error() << "\n";
    return 2;
  }
  const ServedDoorOptions door = setup->door;
  StdioSink out(stdout);
  StdioSink err(stderr);
  return Serve(
      setup->server,
      [door](const ServedCaller& caller) { return RunServedDoor(caller, door, DoorMain); }, out,
      err);
}

}  // namespace gyr
