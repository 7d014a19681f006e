// Turns the command line into a host and runs the door on it, or runs one of
// the sysop's tools.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "door/DoorMain.h"
#include "game/PuzzleCheck.h"
#include "host/CommandLine.h"
#include "host/DataFolder.h"
#include "host/DoorConnection.h"
#include "host/DropFile.h"
#include "host/HangUpSignal.h"
#include "host/KeyDecoder.h"
#include "host/RealHost.h"
#include "host/ServedDoor.h"
#include "host/TelnetServer.h"
#include "host/TerminalConnection.h"
#include "scores/ScoreList.h"

#ifndef GYR_VERSION
#define GYR_VERSION "1.0.0"
#endif
#ifndef GYR_SAMPLE_DATA
#define GYR_SAMPLE_DATA ""
#endif

namespace {

// Fail() returns this for a bad command line and also for a system folder or drop file that cannot
// be used; an exception caught in main() or RunVisit() gives 1.
constexpr int kBadUsage = 2;

int Fail(const std::string& message) {
  std::cerr << "gyrandor: " << message << "\n";
  return kBadUsage;
}

// An unset variable and an empty one both come back as "", so callers need only test empty().
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// On Linux the link names the running program itself, while argv[0] may be a bare name found
// through PATH; that is why argv[0] is only the fallback.
std::string ExecutablePath(const char* argv0) {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return path.string();
  return argv0 != nullptr ? argv0 : "";
}

// A name for the user record: control bytes never get in, and a name typed in
// a UTF-8 terminal becomes the CP437 text the door works in.
std::string RecordName(const std::string& name, bool utf8) {
  std::string out;
  if (utf8) {
    gyr::KeyDecoder decoder(true);
    decoder.Feed(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    while (decoder.HasKey()) out += static_cast<char>(decoder.Next());
  } else {
    out = name;
  }
  std::string clean;
  for (const char c : out) {
    // Compared as unsigned: where char is signed, a CP437 letter such as 0x82 would be -126 and be
    // dropped as a control byte.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) clean += c;
  }
  return clean;
}

// The system directory of a local game without --path: the player's own
// folder, filled with the sample data on first use.
std::optional<std::string> LocalFolder(const char* argv0, std::string& error) {
  const std::string folder =
      gyr::UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (folder.empty()) {
    error = "no folder for the game's files: set HOME or XDG_DATA_HOME, or give --path";
    return std::nullopt;
  }
  const auto sample = gyr::FindSampleData(ExecutablePath(argv0), GYR_SAMPLE_DATA);
  if (sample) {
    // A failed fill ends the start with the error it set, while the error code of
    // create_directories below is not looked at: CheckSystemFolder has the last word on the folder
    // either way.
    if (!gyr::FillDataFolder(folder, *sample, error)) return std::nullopt;
  } else {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  return gyr::CheckSystemFolder(folder, error);
}

// Runs the variable through the command line parser, so it meets the same checks as --node. A
// value that fails gives no node instead of an error, and RunDoor goes on to the drop file's
// number.
std::optional<int> EnvironmentNode() {
  const std::string text = Environment("SBBSNNUM");
  if (text.empty()) return std::nullopt;
  const auto parsed = gyr::ParseCommandLine({"--local", "--node", text});
  if (!parsed.options) return std::nullopt;  // not a node number: ignored
  return parsed.options->node;
}

// What RunLocal and RunDoor find out about the player before RunVisit. It owns the connection, so
// it can only be moved.
struct Caller {
  std::string systemPath;
  std::string name;
  std::uint32_t terminalFlags = gyr::kTerminalAnsi;
  int node = 1;
  bool utf8 = false;
  // Only RunDoor sets this, from the drop file; a local game keeps -1.
  std::int64_t secondsLeft = -1;
  std::unique_ptr<gyr::Connection> connection;
  std::string note;  // a line for the log about the connection
};

// Both kinds of visit end up here: it builds the host from the options and the caller, fills in
// the variables the door reads, runs DoorMain and turns the way it ended into the exit code.
int RunVisit(const gyr::CommandLineOptions& options, Caller caller) {
  gyr::WatchHangUpSignals();
  gyr::RealHostOptions hostOptions;
  hostOptions.utf8 = caller.utf8;
  hostOptions.fast = options.fast;
  hostOptions.idleSeconds = options.idleSeconds;
  hostOptions.secondsLeft = caller.secondsLeft;
  hostOptions.seed = options.seed;
  hostOptions.logPath = options.logFile.value_or("");
  hostOptions.hangUpSignalled = gyr::HangUpSignalled;

  // Takes the connection out of caller; the name, node, path and note are still valid and are used
  // below.
  gyr::RealHost host(std::move(caller.connection), std::move(hostOptions));
  gyr::HostVariables& variables = host.Variables();
  gyr::SetUserName(variables, caller.name);
  gyr::SetTerminalFlags(variables, caller.terminalFlags);
  variables.NodeNumber = static_cast<std::uint16_t>(caller.node);
  variables.NodeCount = static_cast<std::int16_t>(options.nodes.value_or(1));
  variables.SystemPath = caller.systemPath;
  if (!caller.note.empty()) host.WriteLog(0, "Gyrandor host: " + caller.note);

  int status = 0;
  try {
    // DoorExit is an ordinary end and leaves status at 0. Its handler stands before the one for
    // std::exception, so it is never logged as an error.
    gyr::DoorMain(host);
  } catch (const gyr::DoorExit&) {
  } catch (const std::exception& e) {
    host.WriteLog(0, std::string("Gyrandor host: stopped by an error: ") + e.what());
    status = 1;
  }
  // Runs after a normal return, a DoorExit and a logged error alike; the message on stderr waits
  // until it is done.
  host.Finish();
  if (status != 0) std::cerr << "gyrandor: stopped by an internal error (see the log)\n";
  return status;
}

int RunLocal(const gyr::CommandLineOptions& options, const char* argv0) {
  Caller caller;
  std::string error;
  // A folder given with --path is only checked; LocalFolder, which may create the folder and fill
  // it with sample data, is called just when --path is missing.
  const auto path =
      options.path ? gyr::CheckSystemFolder(*options.path, error) : LocalFolder(argv0, error);
  if (!path) return Fail(error);
  caller.systemPath = *path;
  caller.utf8 = options.charset
                    ? *options.charset == gyr::Charset::Utf8
                    : gyr::LocaleWantsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                           std::getenv("LANG"));
  // Order of choice: --name, USER, LOGNAME, then "Sysop". The last test comes after RecordName,
  // because a name made only of control bytes is empty by then.
  std::string name = options.name.value_or(Environment("USER"));
  if (name.empty()) name = Environment("LOGNAME");
  caller.name = RecordName(name, caller.utf8);
  if (caller.name.empty()) caller.name = "Sysop";
  caller.node = options.node.value_or(1);
  caller.connection = std::make_unique<gyr::TerminalConnection>(STDIN_FILENO, STDOUT_FILENO, true);
  return RunVisit(options, std::move(caller));
}

// Builds the caller from the drop file, with command line options taking precedence, and falls
// back to standard input and output when the drop file yields no connection.
int RunDoor(const gyr::CommandLineOptions& options) {
  std::string error;
  const auto info = gyr::ReadDropFile(options.dropFile, error);
  if (!info) return Fail(error);
  // Without --path the door plays in the directory it is started in, never
  // in the drop file's folder, which belongs to the host's node.
  const auto path = gyr::CheckSystemFolder(options.path.value_or("."), error);
  if (!path) return Fail(error);

  Caller caller;
  // The current directory is written out in full, with the closing slash that code joining file
  // names to the path relies on: /bbs/gyr becomes /bbs/gyr/.
  caller.systemPath = *path == "./" ? std::filesystem::current_path().string() + "/" : *path;
  // Whichever of the two names is asked for, the other one stands in when it is empty.
  const std::string& preferred = options.realNames ? info->realName : info->alias;
  caller.name = RecordName(preferred.empty() ? (options.realNames ? info->alias : info->realName)
                                             : preferred,
                           false);
  caller.terminalFlags = info->ansi ? gyr::kTerminalAnsi : 0;  // the door turns others away
  // --node wins over SBBSNNUM, which wins over the drop file.
  if (options.node) {
    caller.node = *options.node;
  } else if (const auto node = EnvironmentNode()) {
    caller.node = *node;
  } else {
    // NodeNumber has 16 bits: 70000 would wrap to 4464 there, so a number outside 1 to 65535
    // becomes node 1.
    caller.node = info->node > 0 && info->node <= 65535 ? info->node : 1;
  }
  // Without --charset this is false. Unlike RunLocal it does not ask the locale, which describes
  // the host's process and not the caller's terminal.
  caller.utf8 = options.charset == gyr::Charset::Utf8;
  caller.secondsLeft = info->secondsLeft;
  caller.connection = gyr::OpenDoorConnection(*info, caller.note);
  if (!caller.connection) {
    caller.connection = std::make_unique<gyr::TerminalConnection>(STDIN_FILENO, STDOUT_FILENO, false);
  }
  return RunVisit(options, std::move(caller));
}

int RunScores(const gyr::CommandLineOptions& options) {
  std::string error;
  const auto path = gyr::CheckSystemFolder(options.path.value_or("."), error);
  if (!path) return Fail(error);
  // The path already ends in a slash, so the file name is simply appended.
  std::cout << gyr::FormatScoreList(*path + "GYR.STF");
  return 0;
}

int RunServe(const gyr::CommandLineOptions& options) {
  std::string error;
  const auto path = gyr::CheckSystemFolder(options.path.value_or("."), error);
  if (!path) return Fail(error);
  gyr::ServeSettings settings;
  settings.address = options.serveAddress;  // empty: the server's own default
  settings.port = options.servePort;
  // Set only when given, so that the default in ServeSettings stands otherwise; the charset below
  // is treated the same way.
  if (options.nodes) settings.nodes = *options.nodes;
  settings.systemPath = *path;
  settings.logPath = options.logFile.value_or("");
  if (options.charset) settings.utf8 = *options.charset == gyr::Charset::Utf8;
  gyr::ServedDoorOptions door;
  door.systemPath = *path;
  door.logPath = settings.logPath;
  door.fast = options.fast;
  door.seed = options.seed;
  door.idleSeconds = options.idleSeconds;
  // The lambda holds its own copy of door, so a visit does not depend on this function's local
  // variable.
  return gyr::Serve(
      settings,
      [door](const gyr::ServedCaller& caller) { return gyr::RunServedDoor(caller, door, gyr::DoorMain); },
      std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // With argc 0 there is no program name to skip; starting at argv + 1 would then put the start of
  // the range past its end.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const gyr::CommandLineResult parsed = gyr::ParseCommandLine(arguments);
  if (!parsed.options) return Fail(parsed.error);
  const gyr::CommandLineOptions& options = *parsed.options;
  // Catches what is thrown while a mode is being set up; errors from DoorMain in a local or drop
  // file visit are already handled in RunVisit.
  try {
    switch (options.mode) {
      case gyr::RunMode::Help:
        std::cout << gyr::UsageText();
        return 0;
      case gyr::RunMode::Version:
        std::cout << "gyrandor " << GYR_VERSION << "\n";
        return 0;
      case gyr::RunMode::CheckPuzzles:
        return gyr::CheckPuzzleFile(options.puzzleFile, std::cout);
      case gyr::RunMode::Scores:
        return RunScores(options);
      case gyr::RunMode::Serve:
        return RunServe(options);
      case gyr::RunMode::Local:
        return RunLocal(options, argc > 0 ? argv[0] : nullptr);
      case gyr::RunMode::Door:
        return RunDoor(options);
    }
  } catch (const std::exception& e) {
    std::cerr << "gyrandor: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
