#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace gyr {
namespace {

template <typename Number>
std::optional<Number> ParseNumber(const std::string& text, Number lowest, Number highest) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  if (value < static_cast<std::int64_t>(lowest) || value > static_cast<std::int64_t>(highest)) {
    return std::nullopt;
  }
  return static_cast<Number>(value);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  CommandLineResult Run() {
    CommandLineOptions options;
    std::optional<RunMode> mode;
    auto setMode = [&](RunMode wanted, const std::string& option) {
      if (mode && *mode != wanted) {
        Fail(option + " cannot be combined with " + modeOption_);
        return;
      }
      mode = wanted;
      modeOption_ = option;
    };
    while (error_.empty() && index_ < arguments_.size()) {
      const std::string option = arguments_[index_++];
      if (option == "--help" || option == "-h") {
        setMode(RunMode::Help, option);
      } else if (option == "--version") {
        setMode(RunMode::Version, option);
      } else if (option == "--local") {
        setMode(RunMode::Local, option);
      } else if (option == "--dropfile") {
        if (Value(option, options.dropFile)) setMode(RunMode::Door, option);
      } else if (option == "--check-puzzles") {
        if (Value(option, options.puzzleFile)) setMode(RunMode::CheckPuzzles, option);
      } else if (option == "--format-puzzles") {
        if (Value(option, options.puzzleFile)) setMode(RunMode::FormatPuzzles, option);
      } else if (option == "--scores") {
        setMode(RunMode::Scores, option);
      } else if (option == "--who") {
        setMode(RunMode::Who, option);
      } else if (option == "--reset-scores") {
        setMode(RunMode::ResetScores, option);
      } else if (option == "--league-keygen") {
        if (Value(option, options.leagueKeyFile)) setMode(RunMode::LeagueKeygen, option);
      } else if (option == "--league-sync") {
        setMode(RunMode::LeagueSync, option);
      } else if (option == "--league-hub") {
        setMode(RunMode::LeagueHub, option);
      } else if (option == "--connect") {
        std::string address;
        if (Value(option, address)) ConnectAddress(address, options);
      } else if (option == "--serve") {
        std::string address;
        if (Value(option, address) && ServeAddress(address, options))
          setMode(RunMode::Serve, option);
      } else if (option == "--path") {
        std::string path;
        if (Value(option, path)) options.path = path;
      } else if (option == "--name") {
        std::string name;
        if (Value(option, name)) options.name = name;
      } else if (option == "--node") {
        if (auto n = Number<int>(option, 1, 65535)) options.node = *n;
      } else if (option == "--nodes") {
        if (auto n = Number<int>(option, 1, 32767)) options.nodes = *n;
      } else if (option == "--charset") {
        std::string charset;
        if (Value(option, charset)) {
          charset = Lower(charset);
          if (charset == "cp437") {
            options.charset = Charset::Cp437;
          } else if (charset == "utf8" || charset == "utf-8") {
            options.charset = Charset::Utf8;
          } else {
            Fail("--charset must be cp437 or utf8, not \"" + charset + "\"");
          }
        }
      } else if (option == "--seed") {
        if (auto n = Number<std::uint32_t>(option, 0, std::numeric_limits<std::uint32_t>::max())) {
          options.seed = *n;
        }
      } else if (option == "--fast") {
        options.fast = true;
      } else if (option == "--idle") {
        if (auto n = Number<int>(option, 0, 24 * 60 * 60)) options.idleSeconds = *n;
      } else if (option == "--log") {
        std::string file;
        if (Value(option, file)) options.logFile = file;
      } else if (option == "--real-names") {
        options.realNames = true;
      } else if (option.rfind("-", 0) == 0) {
        Fail("unknown option " + option + " (see --help)");
      } else {
        Fail("unexpected argument \"" + option + "\" (see --help)");
      }
    }
    if (error_.empty() && !mode)
      Fail("nothing to do: give --local or --dropfile FILE (see --help)");
    if (error_.empty() && options.realNames && *mode != RunMode::Door) {
      Fail("--real-names needs --dropfile");
    }
    if (error_.empty() && options.connectPort && *mode != RunMode::Door) {
      Fail("--connect needs --dropfile");
    }
    if (!error_.empty()) return {std::nullopt, error_};
    options.mode = *mode;
    return {options, {}};
  }

 private:
  void Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
  }

  bool Value(const std::string& option, std::string& out) {
    if (index_ >= arguments_.size() || arguments_[index_].empty()) {
      Fail(option + " needs a value");
      return false;
    }
    out = arguments_[index_++];
    return true;
  }

  template <typename N>
  std::optional<N> Number(const std::string& option, N lowest, N highest) {
    std::string text;
    if (!Value(option, text)) return std::nullopt;
    auto value = ParseNumber<N>(text, lowest, highest);
    if (!value) {
      Fail(option + " needs a whole number from " + std::to_string(lowest) + " to " +
           std::to_string(highest) + ", not \"" + text + "\"");
    }
    return value;
  }

  bool ServeAddress(const std::string& text, CommandLineOptions& options) {
    const auto colon = text.rfind(':');
    const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
    // Port 0 lets the system pick a free port; the server prints the one it got.
    const auto number = ParseNumber<int>(port, 0, 65535);
    if (!number) {
      Fail("--serve needs [ADDRESS:]PORT with a port from 0 to 65535, not \"" + text + "\"");
      return false;
    }
    options.serveAddress = colon == std::string::npos ? "" : text.substr(0, colon);
    options.servePort = *number;
    return true;
  }

  void ConnectAddress(const std::string& text, CommandLineOptions& options) {
    const auto colon = text.rfind(':');
    const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
    const auto number = ParseNumber<int>(port, 1, 65535);
    const std::string address = colon == std::string::npos ? "" : text.substr(0, colon);
    if (!number || (colon != std::string::npos && address.empty())) {
      Fail("--connect needs [ADDRESS:]PORT with a port from 1 to 65535, not \"" + text + "\"");
      return;
    }
    options.connectAddress = address;
    options.connectPort = *number;
  }

  const std::vector<std::string>& arguments_;
  std::size_t index_ = 0;
  std::string error_;
  std::string modeOption_;
};

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments) {
  return Parser(arguments).Run();
}

std::string UsageText() {
  return "Gyrandor, a word-puzzle door game.\n"
         "\n"
         "Usage:\n"
         "  gyrandor --local [--path DIR] [--name NAME] [--node N] [--nodes N]\n"
         "                   [--charset cp437|utf8] [--seed N] [--fast] [--idle SECONDS] [--log "
         "FILE]\n"
         "  gyrandor --dropfile FILE [--path DIR] [--real-names] [--node N] [--nodes N]\n"
         "                   [--charset cp437|utf8] [--seed N] [--fast] [--idle SECONDS] [--log "
         "FILE]\n"
         "                   [--connect [ADDRESS:]PORT]\n"
         "  gyrandor --check-puzzles FILE\n"
         "  gyrandor --format-puzzles FILE > GYR.WRD\n"
         "  gyrandor --scores [--path DIR]\n"
         "  gyrandor --who [--path DIR]\n"
         "  gyrandor --reset-scores [--path DIR]\n"
         "  gyrandor --league-keygen FILE [--path DIR]\n"
         "  gyrandor --league-sync [--path DIR] [--log FILE]\n"
         "  gyrandor --league-hub [--path DIR] [--log FILE]\n"
         "  gyrandor --serve [ADDRESS:]PORT [--path DIR] [--nodes N] [--charset cp437|utf8]\n"
         "                   [--seed N] [--fast] [--idle SECONDS] [--log FILE]\n"
         "  gyrandor --help | --version\n"
         "\n"
         "  --local           play in this terminal\n"
         "  --dropfile FILE   run as a door for the caller described in FILE\n"
         "                    (DOOR32.SYS, DOOR.SYS, DORINFOn.DEF or CHAIN.TXT)\n"
         "  --connect A:PORT  with --dropfile: reach the caller by connecting to A (default\n"
         "                    127.0.0.1) and PORT, plain bytes, as ENiGMA's io: socket wants\n"
         "  --serve A:PORT    a telnet server of our own on A (default 127.0.0.1) and PORT\n"
         "                    (0: any free port), one door process per caller\n"
         "  --check-puzzles FILE  check a puzzle file: its problems, warnings and a summary\n"
         "  --format-puzzles FILE  lay out a list of puzzles (category, tab, solution\n"
         "                    a line) as GYR.WRD lines on standard output\n"
         "  --scores          print the high scores of the system directory\n"
         "  --who             print who is in the door now, one line per node\n"
         "  --reset-scores    print the high scores, then empty the list (under the\n"
         "                    lock the nodes save with)\n"
         "  --league-keygen FILE  make this board's league key pair in FILE (mode 0600,\n"
         "                    outside the system directory); prints the public key\n"
         "  --league-sync     send this board's queued results to the league's hub and\n"
         "                    install the hub's newest table (GYRLEAGUE.INI)\n"
         "  --league-hub      merge the members' packets and send them the new table\n"
         "  --path DIR        the system directory with GYR.INI, GYR.WRD and the scores;\n"
         "                    a local game uses a folder of your own without it, a door\n"
         "                    the current directory\n"
         "  --name NAME       the player's name in a local game (default: your login)\n"
         "  --real-names      use the caller's real name rather than the alias\n"
         "  --node N          this node's number (default: SBBSNNUM, the drop file, 1)\n"
         "  --nodes N         the number of nodes of the system (default 1; with --serve 4)\n"
         "  --charset C       cp437 sends the screens as they are, utf8 translates them\n"
         "                    (default for a local game: the locale's charset, else what the\n"
         "                    terminal shows; cp437 for a door)\n"
         "  --seed N          a fixed seed: the same game every time\n"
         "  --fast            no pauses, and no wait after the goodbye\n"
         "  --idle SECONDS    end the visit after this long without a key (default 300, 0: never)\n"
         "  --log FILE        the log file (default: GYR.LOG in the system directory)\n";
}

std::optional<Charset> LocaleCharset(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* value : {lcAll, lcCtype, lang}) {
    if (value == nullptr || *value == '\0') continue;
    std::string text = Lower(value);
    text = text.substr(0, text.find('@'));  // "de_DE.UTF-8@euro"
    const auto dot = text.find('.');
    if (dot == std::string::npos || dot + 1 == text.size()) return std::nullopt;
    const std::string codeset = text.substr(dot + 1);
    return codeset == "utf-8" || codeset == "utf8" ? Charset::Utf8 : Charset::Cp437;
  }
  return std::nullopt;
}

}  // namespace gyr
