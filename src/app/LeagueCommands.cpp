/*
 * Makes a league key pair, or runs a sync or a hub pass for one system directory. The last two
 * share a path: check the directory, load its league configuration, build a logger, then call the
 * league function passed in and return its result unchanged. A failure before that call prints one
 * line to standard error and returns 2.
 */
#include "app/LeagueCommands.h"

#include <ctime>

#include "base/Sink.h"
#include "bbs/DataFolder.h"
#include "bbs/LogFile.h"
#include "league/Ed25519.h"
#include "league/LeagueConfig.h"
#include "league/LeagueFormat.h"
#include "league/LeagueSync.h"
#include "settings/LogPrefix.h"

namespace gyr {
namespace {

constexpr int kBadUsage = 2;

int FailWith(const std::string& message) {
  StdioSink err(stderr);
  err << "gyrandor: " << message << "\n";
  return kBadUsage;
}

using Run = int (*)(const league::LeagueConfig&, const league::LogLine&, const league::RunOptions&);

int RunWithConfig(const CommandLineOptions& options, Run run) {
  const auto path = CheckSystemFolder(options.path.value_or("."));
  if (!path) return FailWith(path.Error());
  std::string error;
  // Tells a directory without the configuration file from a file that fails to load, where error
  // holds the reason.
  bool missing = false;
  const auto config = league::LoadLeagueConfig(*path, error, &missing);
  if (!config) {
    return FailWith(missing
                        ? "there is no league here: " + *path + league::kConfigName + " is missing"
                        : error);
  }
  const std::string logPath = LogFilePath(*path, options.logFile.value_or(""));
  // Captures logPath by reference, so the log may be used only until run returns.
  const league::LogLine log = [&](const std::string& line) {
    StdioSink err(stderr);
    err << "gyrandor: " << line << "\n";
    AppendLogLine(logPath, 0, DoorLogLine(line), std::time(nullptr));
  };
  league::RunOptions runOptions;
  runOptions.now = static_cast<std::int64_t>(std::time(nullptr));
  return run(*config, log, runOptions);
}

}  // namespace

int RunLeagueKeygen(const CommandLineOptions& options) {
  std::string error;
  const auto key = league::GenerateKeyPair(error);
  if (!key) return FailWith(error);
  // Written before anything is printed, so a public key is shown only once its private key is
  // stored. No system directory is checked here; without --path an empty one is passed.
  if (!league::WriteKeyFile(options.leagueKeyFile, options.path.value_or(""), *key, error)) {
    return FailWith(error);
  }
  StdioSink out(stdout);
  out << "The private key is in " << options.leagueKeyFile
      << " (keep it; PrivateKey in GYRLEAGUE.INI names it).\n"
      << "The public key, for the hub's Member line or the members' HubKey:\n"
      << league::ToHex(key->publicKey) << "\n";
  return 0;
}

int RunLeagueSync(const CommandLineOptions& options) {
  return RunWithConfig(options, league::SyncBoard);
}

int RunLeagueHub(const CommandLineOptions& options) {
  return RunWithConfig(options, league::RunHub);
}

}  // namespace gyr
