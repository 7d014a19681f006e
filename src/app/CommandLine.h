// The gyrandor command line: what to run and how.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "link/DoorConnection.h"

namespace gyr {

enum class RunMode {
  Local,
  Door,
  Help,
  Version,
  CheckPuzzles,
  FormatPuzzles,
  Scores,
  Serve,
  Who,
  ResetScores,
  LeagueKeygen,
  LeagueSync,
  LeagueHub
};
enum class Charset { Cp437, Utf8 };

struct CommandLineOptions {
  RunMode mode = RunMode::Local;
  std::optional<std::string> path;     // --path: the system directory
  std::optional<std::string> name;     // --name (local)
  std::optional<int> node;             // --node
  std::optional<int> nodes;            // --nodes; a visit takes 1 without it
  std::optional<Charset> charset;      // --charset; else by mode and locale
  std::optional<std::uint32_t> seed;   // --seed
  bool fast = false;                   // --fast
  int idleSeconds = 300;               // --idle; 0: off
  bool idleGiven = false;              // --idle was given: no host's default replaces it
  std::optional<std::string> logFile;  // --log
  std::string dropFile;                // --dropfile
  bool realNames = false;              // --real-names
  std::string puzzleFile;              // --check-puzzles, --format-puzzles
  std::string serveAddress;            // --serve [ADDR:]PORT: the address part, may be empty
  int servePort = 0;
  std::vector<std::string> exempt;  // --exempt ADDRESS[,ADDRESS...] (with --serve)
  // --connect [ADDR:]PORT: a door that reaches its caller by connecting to
  // its host (ENiGMA's socket doors); the address part may be empty.
  std::string connectAddress;
  std::optional<int> connectPort;
  // --socket telnet|raw: what a DOOR32.SYS socket carries; without it the
  // drop file's host decides.
  std::optional<SocketKind> socketKind;
  std::string leagueKeyFile;  // --league-keygen FILE
};

// Reads the arguments after the program name; a refusal is one line.
Result<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& arguments);

// The text --help prints: the usage lines, then what each option does, from
// the same table the arguments are read with.
std::string UsageText();

// The charset the locale names: the first one set of LC_ALL, LC_CTYPE, LANG
// decides, by its codeset part ("en_GB.UTF-8" is UTF-8, "de_DE.ISO-8859-1"
// is not). Empty when that one names no codeset ("C", "POSIX", "en_GB") or
// none is set; then only the terminal can tell. Any of them may be null.
std::optional<Charset> LocaleCharset(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace gyr
