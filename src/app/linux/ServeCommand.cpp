#include "app/ServeCommand.h"

#include "app/HostLaunch.h"
#include "app/ServeSetup.h"
#include "base/Sink.h"
#include "door/DoorMain.h"
#include "link/NumericAddress.h"
#include "server/TelnetServer.h"
#include "server/linux/ServedDoor.h"

namespace gyr {
namespace {

// The telnet server's settings and what each node's door runs with.
struct ServeSetup {
  ServeSettings server;
  ServedDoorOptions door;
};

Result<ServeSetup> MakeServeSetup(const CommandLineOptions& options) {
  auto settings = ServeSettingsOf(options);
  if (!settings) return settings.Why();
  ServeSetup setup;
  setup.server = std::move(*settings);
  // A host name is a wrong command line (status 2), refused before the
  // server starts: addresses are numeric, with no name service behind them.
  NumericAddress numeric;
  if (!setup.server.address.empty() &&
      !ParseNumericAddress(setup.server.address, setup.server.port, numeric)) {
    return Fail("cannot listen on " + setup.server.address + ":" +
                std::to_string(setup.server.port) +
                ": give a numeric address, such as 127.0.0.1 or ::1");
  }
  setup.door.systemPath = setup.server.systemPath;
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
