// Turns a command line into what a visit runs on: the caller and the line
// to them.
#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "base/Result.h"
#include "link/Connection.h"
#include "realhost/CallerVisit.h"

namespace gyr {

// A caller and the line to them, ready for RunVisit.
struct Call {
  Caller caller;
  std::unique_ptr<Connection> connection;
};

// What --fast, --idle, --seed and --log set for every visit.
VisitOptions VisitOptionsOf(const CommandLineOptions& options);

// A local game in this terminal: the system directory from --path or the
// player's own folder, filled on first use with the sample data (installed
// next to the program, or the build's own sampleData).
Result<Call> MakeLocalCall(const CommandLineOptions& options, const char* argv0,
                           const std::string& sampleData);

// A door for the caller a drop file describes, on the connection it names.
Result<Call> MakeDoorCall(const CommandLineOptions& options);

}  // namespace gyr
