#include "app/HostLaunch.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>

#include "ansi/KeyDecoder.h"
#include "app/LocalLine.h"
#include "bbs/DataFolder.h"
#include "bbs/DropFile.h"
#include "bbs/LogFile.h"
#include "bbs/PathCalls.h"
#include "link/ConnectBack.h"
#include "link/DoorConnection.h"
#include "link/StandardLine.h"

namespace gyr {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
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
Result<std::string> LocalFolder(const char* argv0, const std::string& sampleData) {
  const std::string folder = LocalDataFolder();
  if (folder.empty()) {
    return Fail("no folder for the game's files: set HOME or XDG_DATA_HOME, or give --path");
  }
  const auto sample = FindSampleData(ExecutablePath(argv0), sampleData);
  if (sample) {
    if (const auto filled = FillDataFolder(folder, *sample); !filled) return filled.Why();
  } else {
    MakeFolders(folder);
  }
  return CheckSystemFolder(folder);
}

std::optional<int> EnvironmentNode() {
  const std::string text = Environment("SBBSNNUM");
  if (text.empty()) return std::nullopt;
  const auto parsed = ParseCommandLine({"--local", "--node", text});
  if (!parsed) return std::nullopt;  // not a node number: ignored
  return parsed->node;
}

// How the drop file's connection reached the caller, for the log.
std::string DoorLine(const DropFileInfo& info, bool opened, SocketKind kind) {
  if (!opened) return "standard input and output";
  const std::string handle = std::to_string(info.handle);
  if (info.commType != 2) return "descriptor " + handle;
  return (kind == SocketKind::Raw ? "raw socket " : "telnet socket ") + handle;
}

// ENiGMA½ in its stdio mode stops telling its doors of a hang-up once any
// caller of any door has hung up, and the door cannot see it on the pipe the
// host keeps open: a shorter idle limit frees the node sooner.
constexpr int kEnigmaStdioIdleSeconds = 120;

// What every caller of this command line shares.
Caller CallerOf(const CommandLineOptions& options) {
  Caller caller;
  caller.nodeCount = options.nodes.value_or(1);
  return caller;
}

}  // namespace

VisitOptions VisitOptionsOf(const CommandLineOptions& options) {
  VisitOptions visit;
  visit.fast = options.fast;
  visit.idleSeconds = options.idleSeconds;
  visit.seed = options.seed;
  visit.logPath = options.logFile.value_or("");
  return visit;
}

Result<Call> MakeLocalCall(const CommandLineOptions& options, const char* argv0,
                           const std::string& sampleData) {
  Call call{CallerOf(options), nullptr};
  Caller& caller = call.caller;
  const auto path =
      options.path ? CheckSystemFolder(*options.path) : LocalFolder(argv0, sampleData);
  if (!path) return path.Why();
  caller.systemPath = *path;
  LocalLine line = OpenLocalLine(options.charset);
  caller.utf8 = line.utf8;
  std::string name = options.name.value_or(Environment("USER"));
  if (name.empty()) name = Environment("LOGNAME");
  if (name.empty() && !options.name) name = LocalAccountName();
  caller.name = RecordName(name, caller.utf8);
  if (caller.name.empty()) caller.name = "Sysop";
  caller.node = options.node.value_or(1);
  caller.line = "this terminal";
  call.connection = std::move(line.connection);
  return call;
}

Result<Call> MakeDoorCall(const CommandLineOptions& options) {
  const auto info = ReadDropFile(options.dropFile);
  if (!info) return info.Why();
  // Without --path the door plays in the directory it is started in, never
  // in the drop file's folder, which belongs to the host's node.
  const auto path = CheckSystemFolder(options.path.value_or("."));
  if (!path) return path.Why();

  Call call{CallerOf(options), nullptr};
  Caller& caller = call.caller;
  const std::string current = *path == "./" ? CurrentFolder() : "";
  caller.systemPath = current.empty() ? *path : JoinPath(current, "");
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
    auto connected =
        ConnectBackLine(options.connectAddress, *options.connectPort, kConnectTimeoutMs);
    if (!connected) {
      // The host may show the door's standard error to nobody: the log says it too.
      AppendLogLine(LogFilePath(caller.systemPath, options.logFile.value_or("")), caller.node,
                    "Gyrandor host: " + connected.Error(), std::time(nullptr));
      return connected.Why();
    }
    call.connection = std::move(*connected);
    caller.line =
        "connection to " +
        (options.connectAddress.empty() ? std::string("127.0.0.1") : options.connectAddress) + ":" +
        std::to_string(*options.connectPort);
    return call;
  }
  const SocketKind kind = options.socketKind.value_or(DefaultSocketKind(*info));
  auto opened = OpenDoorConnection(*info, kind);
  if (opened) {
    call.connection = std::move(*opened);
  } else {
    caller.note = opened.Error();
  }
  caller.line = DoorLine(*info, call.connection != nullptr, kind);
  if (!call.connection) {
    call.connection = OpenStandardLine();
    caller.standardErrorFree = false;
    if (info->host == DropFileHost::Enigma && !options.idleGiven) {
      caller.idleSeconds = kEnigmaStdioIdleSeconds;
      if (!caller.note.empty()) caller.note += "; ";
      caller.note += "ENiGMA on standard I/O: idle limit " +
                     std::to_string(kEnigmaStdioIdleSeconds) + " s (--idle sets another)";
    }
  }
  return call;
}

}  // namespace gyr
