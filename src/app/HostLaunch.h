// Turns a command line into what a visit or the server runs on: the real
// host with its caller and connection, or the server's settings.
#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "realhost/RealHost.h"
#include "server/ServedDoor.h"
#include "server/TelnetServer.h"

namespace gyr {

// A local game in this terminal: the system directory from --path or the
// player's own folder, filled on first use with the sample data (installed
// next to the program, or the build's own sampleData). nullptr, with one
// line in error, when there is no usable folder.
std::unique_ptr<RealHost> MakeLocalHost(const CommandLineOptions& options, const char* argv0,
                                        const std::string& sampleData, std::string& error);

// A door for the caller a drop file describes, on the connection it names.
std::unique_ptr<RealHost> MakeDoorHost(const CommandLineOptions& options, std::string& error);

// The telnet server's settings and what each node's door runs with.
struct ServeSetup {
  ServeSettings server;
  ServedDoorOptions door;
};
std::unique_ptr<ServeSetup> MakeServeSetup(const CommandLineOptions& options, std::string& error);

}  // namespace gyr
