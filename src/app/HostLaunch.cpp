#include "app/HostLaunch.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>

#include "ansi/KeyDecoder.h"
#include "bbs/DataFolder.h"
#include "bbs/DropFile.h"
#include "bbs/LogFile.h"
#include "link/ConnectBack.h"
#include "link/DoorConnection.h"
#include "link/FdConnection.h"
#include "link/NumericAddress.h"
#include "link/TerminalConnection.h"
#include "realhost/CallerLog.h"
#include "realhost/CharsetProbe.h"
#include "realhost/HeldInputConnection.h"
#include "realhost/ProcessEntropy.h"
#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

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
    KeyDecoder decoder(true);
    decoder.Feed(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    while (decoder.HasKey()) out += static_cast<char>(decoder.Next());
  } else {
    out = name;
  }
  std::string clean;
  for (const char c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) clean += c;
  }
  return clean;
}

// The system directory of a local game without --path: the player's own
// folder, filled with the sample data on first use.
std::optional<std::string> LocalFolder(const char* argv0, const std::string& sampleData,
                                       std::string& error) {
  const std::string folder = UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (folder.empty()) {
    error = "no folder for the game's files: set HOME or XDG_DATA_HOME, or give --path";
    return std::nullopt;
  }
  const auto sample = FindSampleData(ExecutablePath(argv0), sampleData);
  if (sample) {
    if (!FillDataFolder(folder, *sample, error)) return std::nullopt;
  } else {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  return CheckSystemFolder(folder, error);
}

std::optional<int> EnvironmentNode() {
  const std::string text = Environment("SBBSNNUM");
  if (text.empty()) return std::nullopt;
  const auto parsed = ParseCommandLine({"--local", "--node", text});
  if (!parsed.options) return std::nullopt;  // not a node number: ignored
  return parsed.options->node;
}

struct Caller {
  std::string systemPath;
  std::string name;
  std::uint32_t terminalFlags = kTerminalAnsi;
  int node = 1;
  bool utf8 = false;
  std::int64_t secondsLeft = -1;
  std::unique_ptr<Connection> connection;
  std::string line;  // how the caller is connected, for the log
  std::string note;  // a line for the log about the connection
};

// How the drop file's connection reached the caller, for the log.
std::string DoorLine(const DropFileInfo& info, bool opened) {
  if (!opened) return "standard input and output";
  const std::string handle = std::to_string(info.handle);
  return info.commType == 2 ? "telnet socket " + handle : "descriptor " + handle;
}

std::unique_ptr<RealHost> MakeHost(const CommandLineOptions& options, Caller caller) {
  RealHostOptions hostOptions;
  hostOptions.utf8 = caller.utf8;
  hostOptions.fast = options.fast;
  constexpr std::uint32_t kAnsiFlags = kTerminalAnsi | kTerminalAvatar | kTerminalAnsiFull;
  hostOptions.ansi = (caller.terminalFlags & kAnsiFlags) != 0;
  hostOptions.idleSeconds = options.idleSeconds;
  hostOptions.secondsLeft = caller.secondsLeft;
  hostOptions.seed = options.seed;
  hostOptions.seedMix = ProcessRandomValue();
  hostOptions.logPath = options.logFile.value_or("");
  hostOptions.hangUpSignalled = HangUpSignalled;

  auto host = std::make_unique<RealHost>(std::move(caller.connection), std::move(hostOptions));
  HostVariables& variables = host->Variables();
  SetUserName(variables, caller.name);
  SetTerminalFlags(variables, caller.terminalFlags);
  variables.NodeNumber = static_cast<std::uint16_t>(caller.node);
  variables.NodeCount = static_cast<std::int16_t>(options.nodes.value_or(1));
  variables.SystemPath = caller.systemPath;
  if (!caller.note.empty()) host->WriteLog(0, "Gyrandor host: " + caller.note);
  host->WriteLog(0, CallerEntersText(caller.name, caller.node, caller.line, caller.utf8));
  return host;
}

}  // namespace

std::unique_ptr<RealHost> MakeLocalHost(const CommandLineOptions& options, const char* argv0,
                                        const std::string& sampleData, std::string& error) {
  Caller caller;
  const auto path = options.path ? CheckSystemFolder(*options.path, error)
                                 : LocalFolder(argv0, sampleData, error);
  if (!path) return nullptr;
  caller.systemPath = *path;
  std::unique_ptr<Connection> connection =
      std::make_unique<TerminalConnection>(STDIN_FILENO, STDOUT_FILENO, true);
  const auto named =
      LocaleCharset(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  if (options.charset) {
    caller.utf8 = *options.charset == Charset::Utf8;
  } else if (named) {
    caller.utf8 = *named == Charset::Utf8;
  } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    // A bare machine sets no locale: ask the terminal what it shows. The keys
    // typed meanwhile are the door's.
    auto clock = MakeSystemClock();
    CharsetAnswer answer = ProbeCharset(*connection, *clock);
    caller.utf8 = answer.utf8;
    if (!answer.keys.empty() || !answer.answered) {
      auto held =
          std::make_unique<HeldInputConnection>(std::move(connection), std::move(answer.keys));
      if (!answer.answered) held->DropLateReport(std::move(clock), kLateReportMs);
      connection = std::move(held);
    }
  }
  std::string name = options.name.value_or(Environment("USER"));
  if (name.empty()) name = Environment("LOGNAME");
  caller.name = RecordName(name, caller.utf8);
  if (caller.name.empty()) caller.name = "Sysop";
  caller.node = options.node.value_or(1);
  caller.connection = std::move(connection);
  caller.line = "this terminal";
  return MakeHost(options, std::move(caller));
}

std::unique_ptr<RealHost> MakeDoorHost(const CommandLineOptions& options, std::string& error) {
  const auto info = ReadDropFile(options.dropFile, error);
  if (!info) return nullptr;
  // Without --path the door plays in the directory it is started in, never
  // in the drop file's folder, which belongs to the host's node.
  const auto path = CheckSystemFolder(options.path.value_or("."), error);
  if (!path) return nullptr;

  Caller caller;
  caller.systemPath = *path == "./" ? std::filesystem::current_path().string() + "/" : *path;
  const std::string& preferred = options.realNames ? info->realName : info->alias;
  caller.name = RecordName(
      preferred.empty() ? (options.realNames ? info->alias : info->realName) : preferred, false);
  caller.terminalFlags = info->ansi ? kTerminalAnsi : 0;  // the door turns others away
  if (options.node) {
    caller.node = *options.node;
  } else if (const auto node = EnvironmentNode()) {
    caller.node = *node;
  } else {
    caller.node = info->node > 0 && info->node <= 65535 ? info->node : 1;
  }
  caller.utf8 = options.charset == Charset::Utf8;
  caller.secondsLeft = info->secondsLeft;
  if (options.connectPort) {
    // The host waits on a port of its own for the door; what the drop file
    // says about a handle does not count then.
    const int socket =
        ConnectBack(options.connectAddress, *options.connectPort, kConnectTimeoutMs, error);
    if (socket < 0) {
      // The host may show the door's standard error to nobody: the log says it too.
      const std::string log = options.logFile.value_or(caller.systemPath + "GYR.LOG");
      AppendLogLine(log, caller.node, "Gyrandor host: " + error, std::time(nullptr));
      return nullptr;
    }
    caller.connection = std::make_unique<FdConnection>(socket);
    caller.line =
        "connection to " +
        (options.connectAddress.empty() ? std::string("127.0.0.1") : options.connectAddress) + ":" +
        std::to_string(*options.connectPort);
    return MakeHost(options, std::move(caller));
  }
  caller.connection = OpenDoorConnection(*info, caller.note);
  caller.line = DoorLine(*info, caller.connection != nullptr);
  if (!caller.connection) {
    caller.connection = std::make_unique<TerminalConnection>(STDIN_FILENO, STDOUT_FILENO, false);
  }
  return MakeHost(options, std::move(caller));
}

std::unique_ptr<ServeSetup> MakeServeSetup(const CommandLineOptions& options, std::string& error) {
  const auto path = CheckSystemFolder(options.path.value_or("."), error);
  if (!path) return nullptr;
  auto setup = std::make_unique<ServeSetup>();
  ServeSettings& settings = setup->server;
  settings.address = options.serveAddress;  // empty: the server's own default
  settings.port = options.servePort;
  // A host name is a wrong command line (status 2), refused before the
  // server starts: addresses are numeric, with no name service behind them.
  NumericAddress numeric;
  if (!settings.address.empty() && !ParseNumericAddress(settings.address, settings.port, numeric)) {
    error = "cannot listen on " + settings.address + ":" + std::to_string(settings.port) +
            ": give a numeric address, such as 127.0.0.1 or ::1";
    return nullptr;
  }
  if (options.nodes) settings.nodes = *options.nodes;
  settings.systemPath = *path;
  settings.logPath = options.logFile.value_or("");
  if (options.charset) settings.utf8 = *options.charset == Charset::Utf8;
  ServedDoorOptions& door = setup->door;
  door.systemPath = *path;
  door.logPath = settings.logPath;
  door.fast = options.fast;
  door.seed = options.seed;
  door.idleSeconds = options.idleSeconds;
  return setup;
}

}  // namespace gyr
