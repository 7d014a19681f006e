// The gyrandor command line: what to run and how.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gyr {

enum class RunMode { Local, Door, Help, Version, CheckPuzzles, FormatPuzzles, Scores, Serve };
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
  std::optional<std::string> logFile;  // --log
  std::string dropFile;                // --dropfile
  bool realNames = false;              // --real-names
  std::string puzzleFile;              // --check-puzzles, --format-puzzles
  std::string serveAddress;            // --serve [ADDR:]PORT: the address part, may be empty
  int servePort = 0;
};

struct CommandLineResult {
  std::optional<CommandLineOptions> options;
  std::string error;  // one line when options is empty
};

// Reads the arguments after the program name.
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);

// The text --help prints.
std::string UsageText();

// Whether the locale variables (the first one set of LC_ALL, LC_CTYPE, LANG)
// ask for UTF-8. Any of them may be null.
bool LocaleWantsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace gyr
