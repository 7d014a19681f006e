/*
 * Turns the program's arguments into a CommandLineOptions or one error message. A table describes
 * each option together with a small function that applies it; the parser walks the arguments,
 * looks each one up, fetches its value and calls that function, which writes to the options or
 * reports back to the parser. Rules that involve two options are checked after the walk, because
 * options may come in any order. The same table supplies the option list of the help text. A
 * separate function reads the character set from the locale variables.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <limits>
#include <string_view>

namespace gyr {
namespace {

// Parses into 64 bits and checks the range before narrowing: 4294967296 is refused for a 32-bit
// seed instead of wrapping to 0. Both limits must themselves fit in a signed 64-bit number.
template <typename Number>
std::optional<Number> ParseNumber(const std::string& text, Number lowest, Number highest) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12x" leaves ptr at the 'x' and is
  // refused; so are a leading blank and a '+'.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  if (value < static_cast<std::int64_t>(lowest) || value > static_cast<std::int64_t>(highest)) {
    return std::nullopt;
  }
  return static_cast<Number>(value);
}

std::string Lower(std::string text) {
  // The lambda takes an unsigned char because tolower is undefined for negative values other than
  // EOF, which a plain char above 0x7F can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Declared ahead because the table's functions take a Parser, while Parser::Run searches the table
// and so is defined after it.
class Parser;

// One option of the command line: how it is written, the value it takes,
// what --help says of it and what it sets.
struct Option {
  // Compared with the whole argument: "--node=3" is not recognised, the value has to be an
  // argument of its own.
  const char* name;
  const char* argument;  // how --help names its value; nullptr: it takes none
  // --help's lines for it, '\n' between them; nullptr: only in the usage lines
  const char* help;
  // value is the next argument when the option takes one, else empty.
  void (*apply)(Parser& parser, const std::string& name, const std::string& value,
                CommandLineOptions& options);
};

// State of one pass over the arguments. The option functions call its public methods to set the
// mode or to refuse a value; a refusal ends the loop in Run after the current option. It holds the
// argument list by reference, so the list must outlive it.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  Result<CommandLineOptions> Run();

  // Repeating a mode is allowed, as in "--help -h"; a different one is refused. "--local --who"
  // gives "--who cannot be combined with --local".
  void SetMode(RunMode wanted, const std::string& option) {
    if (mode_ && *mode_ != wanted) {
      Refuse(option + " cannot be combined with " + modeOption_);
      return;
    }
    mode_ = wanted;
    modeOption_ = option;
  }

  void Refuse(std::string message) {
    // The first message stays, so the caller reads about the original problem and not about
    // something that followed from it.
    if (error_.empty()) error_ = std::move(message);
  }

  // Nothing comes back after a refusal, so the option functions assign only when there is a value
  // and otherwise leave the default alone.
  template <typename N>
  std::optional<N> Number(const std::string& option, const std::string& text, N lowest, N highest) {
    auto value = ParseNumber<N>(text, lowest, highest);
    if (!value) {
      Refuse(option + " needs a whole number from " + std::to_string(lowest) + " to " +
             std::to_string(highest) + ", not \"" + text + "\"");
    }
    return value;
  }

  bool ServeAddress(const std::string& text, CommandLineOptions& options) {
    // The last colon separates the port, which leaves IPv6 addresses whole: "[::1]:2323" gives
    // "[::1]" and 2323. A bare "2323" and ":2323" both give an empty address.
    const auto colon = text.rfind(':');
    const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
    // Port 0 lets the system pick a free port; the server prints the one it got.
    const auto number = ParseNumber<int>(port, 0, 65535);
    if (!number) {
      Refuse("--serve needs [ADDRESS:]PORT with a port from 0 to 65535, not \"" + text + "\"");
      return false;
    }
    options.serveAddress = colon == std::string::npos ? "" : text.substr(0, colon);
    options.servePort = *number;
    return true;
  }

  // Stricter than ServeAddress: port 0 is refused since nothing can be reached there, and ":2323"
  // is refused because a colon promises an address. A bare "2323" leaves the address empty.
  void ConnectAddress(const std::string& text, CommandLineOptions& options) {
    const auto colon = text.rfind(':');
    const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
    const auto number = ParseNumber<int>(port, 1, 65535);
    const std::string address = colon == std::string::npos ? "" : text.substr(0, colon);
    if (!number || (colon != std::string::npos && address.empty())) {
      Refuse("--connect needs [ADDRESS:]PORT with a port from 1 to 65535, not \"" + text + "\"");
      return;
    }
    options.connectAddress = address;
    options.connectPort = *number;
  }

  // Numeric addresses, by commas; a bracketed IPv6 address loses its brackets.
  void ExemptAddresses(const std::string& list, CommandLineOptions& options) {
    std::size_t start = 0;
    for (;;) {
      const auto comma = list.find(',', start);
      std::string address = list.substr(start, comma == std::string::npos ? comma : comma - start);
      if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
        address = address.substr(1, address.size() - 2);
      }
      // Looks at the characters only: hex digits, dots and colons. Host names such as "localhost"
      // fail, and so does an empty piece, which a doubled or trailing comma leaves.
      const bool numeric =
          !address.empty() && std::all_of(address.begin(), address.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':';
          });
      if (!numeric) {
        Refuse("--exempt needs numeric addresses, not \"" + address + "\"");
        return;
      }
      // Appends, so several --exempt options add up, unlike options that store a single value,
      // where the last one counts.
      options.exempt.push_back(address);
      if (comma == std::string::npos) return;
      start = comma + 1;
    }
  }

 private:
  const std::vector<std::string>& arguments_;
  // The next argument to read; Run moves it past an option and then past its value.
  std::size_t index_ = 0;
  std::string error_;
  // Empty until a mode option is met; Run must see it filled before reading it.
  std::optional<RunMode> mode_;
  std::string modeOption_;
};

using Value = const std::string&;

// The options in the order --help lists them.
const Option kOptions[] = {
    {"--help", nullptr, nullptr,
     [](Parser& p, Value name, Value, CommandLineOptions&) { p.SetMode(RunMode::Help, name); }},
    {"-h", nullptr, nullptr,
     [](Parser& p, Value name, Value, CommandLineOptions&) { p.SetMode(RunMode::Help, name); }},
    {"--version", nullptr, nullptr,
     [](Parser& p, Value name, Value, CommandLineOptions&) { p.SetMode(RunMode::Version, name); }},
    {"--local", nullptr, "play in this terminal",
     [](Parser& p, Value name, Value, CommandLineOptions&) { p.SetMode(RunMode::Local, name); }},
    {"--dropfile", "FILE",
     "run as a door for the caller described in FILE\n"
     "(DOOR32.SYS, DOOR.SYS, DORINFOn.DEF or CHAIN.TXT)",
     [](Parser& p, Value name, Value value, CommandLineOptions& o) {
       o.dropFile = value;
       p.SetMode(RunMode::Door, name);
     }},
    {"--connect", "A:PORT",
     "with --dropfile: reach the caller by connecting to A (default\n"
     "127.0.0.1) and PORT, plain bytes, as ENiGMA's io: socket wants",
     [](Parser& p, Value, Value value, CommandLineOptions& o) { p.ConnectAddress(value, o); }},
    {"--socket", "KIND",
     "with --dropfile: what a DOOR32.SYS socket carries: telnet (the\n"
     "caller's telnet line) or raw (a host's pass-through, such as\n"
     "Synchronet's; the default when DOOR32.SYS names Synchronet)",
     [](Parser& p, Value, Value value, CommandLineOptions& o) {
       // Lowered first, so "RAW" works too; the error message then shows the lowered text.
       const std::string kind = Lower(value);
       if (kind == "telnet") {
         o.socketKind = SocketKind::Telnet;
       } else if (kind == "raw") {
         o.socketKind = SocketKind::Raw;
       } else {
         p.Refuse("--socket must be telnet or raw, not \"" + kind + "\"");
       }
     }},
    {"--serve", "A:PORT",
     "a telnet server of our own on A (default 127.0.0.1) and PORT\n"
     "(0: any free port), one door process per caller",
     [](Parser& p, Value name, Value value, CommandLineOptions& o) {
       if (p.ServeAddress(value, o)) p.SetMode(RunMode::Serve, name);
     }},
    {"--exempt", "ADDRESSES",
     "with --serve: addresses (by commas) that may have more than\n"
     "4 callers connecting at once, such as a board that relays\n"
     "all its callers",
     [](Parser& p, Value, Value value, CommandLineOptions& o) { p.ExemptAddresses(value, o); }},
    {"--check-puzzles", "FILE", "check a puzzle file: its problems, warnings and a summary",
     [](Parser& p, Value name, Value value, CommandLineOptions& o) {
       o.puzzleFile = value;
       p.SetMode(RunMode::CheckPuzzles, name);
     }},
    {"--format-puzzles", "FILE",
     "lay out a list of puzzles (category, tab, solution\n"
     "a line) as GYR.WRD lines on standard output",
     [](Parser& p, Value name, Value value, CommandLineOptions& o) {
       o.puzzleFile = value;
       p.SetMode(RunMode::FormatPuzzles, name);
     }},
    {"--scores", nullptr, "print the high scores of the system directory",
     [](Parser& p, Value name, Value, CommandLineOptions&) { p.SetMode(RunMode::Scores, name); }},
    {"--who", nullptr, "print who is in the door now, one line per node",
     [](Parser& p, Value name, Value, CommandLineOptions&) { p.SetMode(RunMode::Who, name); }},
    {"--reset-scores", nullptr,
     "print the high scores, then empty the list (under the\n"
     "lock the nodes save with)",
     [](Parser& p, Value name, Value, CommandLineOptions&) {
       p.SetMode(RunMode::ResetScores, name);
     }},
    {"--league-keygen", "FILE",
     "make this board's league key pair in FILE (mode 0600,\n"
     "outside the system directory); prints the public key",
     [](Parser& p, Value name, Value value, CommandLineOptions& o) {
       o.leagueKeyFile = value;
       p.SetMode(RunMode::LeagueKeygen, name);
     }},
    {"--league-sync", nullptr,
     "send this board's queued results to the league's hub and\n"
     "install the hub's newest table (GYRLEAGUE.INI)",
     [](Parser& p, Value name, Value, CommandLineOptions&) {
       p.SetMode(RunMode::LeagueSync, name);
     }},
    {"--league-hub", nullptr, "merge the members' packets and send them the new table",
     [](Parser& p, Value name, Value, CommandLineOptions&) {
       p.SetMode(RunMode::LeagueHub, name);
     }},
    {"--path", "DIR",
     "the system directory with GYR.INI, GYR.WRD and the scores;\n"
     "a local game uses a folder of your own without it, a door\n"
     "the current directory",
     [](Parser&, Value, Value value, CommandLineOptions& o) { o.path = value; }},
    {"--name", "NAME", "the player's name in a local game (default: your login)",
     [](Parser&, Value, Value value, CommandLineOptions& o) { o.name = value; }},
    {"--real-names", nullptr, "use the caller's real name rather than the alias",
     [](Parser&, Value, Value, CommandLineOptions& o) { o.realNames = true; }},
    {"--node", "N", "this node's number (default: SBBSNNUM, the drop file, 1)",
     [](Parser& p, Value name, Value value, CommandLineOptions& o) {
       if (auto n = p.Number<int>(name, value, 1, 65535)) o.node = *n;
     }},
    {"--nodes", "N", "the number of nodes of the system (default 1; with --serve 4)",
     [](Parser& p, Value name, Value value, CommandLineOptions& o) {
       if (auto n = p.Number<int>(name, value, 1, 32767)) o.nodes = *n;
     }},
    {"--charset", "C",
     "cp437 sends the screens as they are, utf8 translates them\n"
     "(default for a local game: the locale's charset, else what the\n"
     "terminal shows; cp437 for a door)",
     [](Parser& p, Value, Value value, CommandLineOptions& o) {
       const std::string charset = Lower(value);
       if (charset == "cp437") {
         o.charset = Charset::Cp437;
       } else if (charset == "utf8" || charset == "utf-8") {
         o.charset = Charset::Utf8;
       } else {
         p.Refuse("--charset must be cp437 or utf8, not \"" + charset + "\"");
       }
     }},
    {"--seed", "N", "a fixed seed: the same game every time",
     [](Parser& p, Value name, Value value, CommandLineOptions& o) {
       // The type is spelled out because the literal 0 is an int and the upper limit is not, so
       // the compiler could not deduce one type from both. The highest seed is 4294967295.
       if (auto n =
               p.Number<std::uint32_t>(name, value, 0, std::numeric_limits<std::uint32_t>::max())) {
         o.seed = *n;
       }
     }},
    {"--fast", nullptr, "no pauses, and no wait after the goodbye",
     [](Parser&, Value, Value, CommandLineOptions& o) { o.fast = true; }},
    {"--idle", "SECONDS", "end the visit after this long without a key (default 300, 0: never)",
     [](Parser& p, Value name, Value value, CommandLineOptions& o) {
       // The upper limit is one day, 86400 seconds.
       if (auto n = p.Number<int>(name, value, 0, 24 * 60 * 60)) {
         o.idleSeconds = *n;
         // Records that the option was used, which the number cannot show when it equals the
         // default.
         o.idleGiven = true;
       }
     }},
    {"--log", "FILE", "the log file (default: GYR.LOG in the system directory)",
     [](Parser&, Value, Value value, CommandLineOptions& o) { o.logFile = value; }},
};

// Reads the arguments from left to right, then checks what only the complete set can show. For
// "--node 3 --local" the index goes from 0 to 1 for the option, to 2 for its value and to 3 for
// the mode.
Result<CommandLineOptions> Parser::Run() {
  CommandLineOptions options;
  while (error_.empty() && index_ < arguments_.size()) {
    const std::string argument = arguments_[index_++];
    const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                     [&](const Option& o) { return argument == o.name; });
    if (option == std::end(kOptions)) {
      // rfind with position 0 tries only the start of the text, so this asks whether the argument
      // begins with '-'.
      Refuse(argument.rfind("-", 0) == 0 ? "unknown option " + argument + " (see --help)"
                                         : "unexpected argument \"" + argument + "\" (see --help)");
      break;
    }
    std::string value;
    if (option->argument != nullptr) {
      // An empty value counts as missing, so --path "" is refused. A value is not checked for a
      // leading dash: "--name --fast" makes "--fast" the name.
      if (index_ >= arguments_.size() || arguments_[index_].empty()) {
        Refuse(argument + " needs a value");
        break;
      }
      value = arguments_[index_++];
    }
    option->apply(*this, argument, value, options);
  }
  // From here on an empty mode_ implies an error. Each check below tests error_ before it reads
  // *mode_, and that order keeps it from reading an empty optional.
  if (error_.empty() && !mode_)
    Refuse("nothing to do: give --local or --dropfile FILE (see --help)");
  // Checked after the loop because "--real-names --dropfile FILE" is as valid as the other order.
  if (error_.empty() && options.realNames && *mode_ != RunMode::Door) {
    Refuse("--real-names needs --dropfile");
  }
  if (error_.empty() && !options.exempt.empty() && *mode_ != RunMode::Serve) {
    Refuse("--exempt needs --serve");
  }
  if (error_.empty() && options.connectPort && *mode_ != RunMode::Door) {
    Refuse("--connect needs --dropfile");
  }
  if (error_.empty() && options.socketKind && *mode_ != RunMode::Door) {
    Refuse("--socket needs --dropfile");
  }
  // An error wins over the mode, even over help: "--help --node 0" reports the bad number.
  if (!error_.empty()) return Fail(error_);
  options.mode = *mode_;
  return options;
}

// "  --name NAME       the player's name ...": the help in a column of its own.
std::string OptionList() {
  // Width of the left column. "  --name NAME  " has 15 characters and is padded to 20; "
  // --format-puzzles FILE  " has 25, keeps its length, and its first help line simply starts
  // further right.
  constexpr std::size_t kHelpColumn = 20;
  std::string text;
  for (const Option& option : kOptions) {
    if (option.help == nullptr) continue;
    std::string left = std::string("  ") + option.name;
    if (option.argument != nullptr) left += std::string(" ") + option.argument;
    left += "  ";
    if (left.size() < kHelpColumn) left.resize(kHelpColumn, ' ');
    text += left;
    for (const char c : std::string_view(option.help)) {
      text += c;
      // Further help lines are indented to the column, whatever the length of the option above
      // them.
      if (c == '\n') text += std::string(kHelpColumn, ' ');
    }
    text += '\n';
  }
  return text;
}

}  // namespace

Result<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& arguments) {
  // Each call gets a fresh parser, so no mode or error carries over from an earlier one.
  return Parser(arguments).Run();
}

// The synopsis is written by hand and the list below it comes from kOptions. A new table entry
// with help text shows up in the list by itself, but the usage lines have to be edited to match.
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
         "                   [--connect [ADDRESS:]PORT] [--socket telnet|raw]\n"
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
         "                   [--exempt ADDRESS[,ADDRESS...]]\n"
         "  gyrandor --help | --version\n"
         "\n" +
         OptionList();
}

// Takes the variables in the order POSIX gives them. The first one that is set and not empty
// decides alone, even when it names no character set: LC_ALL=C with LANG=en_US.UTF-8 gives no
// answer, and the caller has to choose.
std::optional<Charset> LocaleCharset(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* value : {lcAll, lcCtype, lang}) {
    if (value == nullptr || *value == '\0') continue;
    std::string text = Lower(value);
    // The modifier goes first, or it would stay attached to the character set. The example becomes
    // "de_de.utf-8", the dot is at 5, and "utf-8" is left.
    text = text.substr(0, text.find('@'));  // "de_DE.UTF-8@euro"
    const auto dot = text.find('.');
    if (dot == std::string::npos || dot + 1 == text.size()) return std::nullopt;
    const std::string codeset = text.substr(dot + 1);
    // A named character set other than UTF-8, such as iso-8859-1, counts as CP437.
    return codeset == "utf-8" || codeset == "utf8" ? Charset::Utf8 : Charset::Cp437;
  }
  return std::nullopt;
}

}  // namespace gyr
