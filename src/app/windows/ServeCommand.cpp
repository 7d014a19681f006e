#include "app/ServeCommand.h"

#include <string>
#include <vector>

#include "app/LocalLine.h"
#include "app/ServeSetup.h"
#include "base/Sink.h"

namespace gyr {
namespace {

// Each caller's door is this program again, started as a Windows board
// starts a door: the node's DOOR32.SYS and the caller's socket inherited.
// The caller's name reaches it in the drop file, never on the command line.
std::vector<std::string> DoorCommandOf(const CommandLineOptions& options,
                                       const ServeSettings& settings) {
  std::vector<std::string> command = {ExecutablePath(nullptr),
                                      "--dropfile",
                                      "%f",
                                      "--path",
                                      settings.systemPath,
                                      "--nodes",
                                      std::to_string(settings.nodes),
                                      "--charset",
                                      "%c",
                                      "--socket",
                                      "telnet"};
  if (options.seed) {
    command.insert(command.end(), {"--seed", std::to_string(*options.seed)});
  }
  if (options.fast) command.push_back("--fast");
  if (options.idleGiven) {
    command.insert(command.end(), {"--idle", std::to_string(options.idleSeconds)});
  }
  if (options.logFile) command.insert(command.end(), {"--log", *options.logFile});
  return command;
}

}  // namespace

int RunServeCommand(const CommandLineOptions& options) {
  StdioSink err(stderr);
  auto settings = ServeSettingsOf(options);
  if (!settings) {
    err << "gyrandor: " << settings.Error() << "\n";
    return 2;
  }
  settings->doorCommand = DoorCommandOf(options, *settings);
  StdioSink out(stdout);
  return Serve(*settings, DoorRunner{}, out, err);
}

}  // namespace gyr
