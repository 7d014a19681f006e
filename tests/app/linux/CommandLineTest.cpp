/*
 * Tests the option parser, the locale lookup and the installer file shipped with the sample data,
 * without starting the program. Split turns text into arguments, ParseCommandLine gives back
 * either options or an error, and each parser test looks into the one it expects. The installer
 * test joins these steps: it reads a command line from the file, fills in a drop file path and
 * parses the result like a typed one. The locale test passes its three values in directly and does
 * not touch the environment.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/CommandLine.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

// Makes the argument list for ParseCommandLine from one line of text. Blanks separate words and a
// run of them counts as one, because a word without characters is not stored. There is no quoting,
// so a value with a blank in it would become two arguments.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // Stores the word that the end of the line closes, since the loop stores one only on meeting a
  // blank.
  if (!word.empty()) words.push_back(word);
  return words;
}

// The install-xtrn.ini shipped with the sample data: Synchronet's installer
// takes a code of at most 8 characters, a name of 40 and a command line of
// 63, and the command line must start the door in its start-up directory.
TEST(CommandLine, TheShippedInstallXtrnIniStartsTheDoor) {
  std::ifstream file(std::string(GYR_SOURCE_DIR) + "/data/install-xtrn.ini");
  ASSERT_TRUE(file);
  // Maps "section.key" to the value. Keys before the first header have no section name, so Name
  // from the top of the file is found as ".Name".
  std::map<std::string, std::string> keys;
  std::string section;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // In "[prog:GYRANDOR]" the closing bracket is at index 14, so 13 characters from index 1 on
      // are taken: "prog:GYRANDOR".
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    // The separator is searched with its blanks, three characters in all, so the value starts at
    // equals + 3. A line without it ends the test.
    const auto equals = line.find(" = ");
    ASSERT_NE(equals, std::string::npos) << line;
    keys[section + "." + line.substr(0, equals)] = line.substr(equals + 3);
  }
  EXPECT_EQ(keys[".Name"], "Gyrandor");
  const std::string code = "prog:GYRANDOR";
  // Asked with count, because operator[] would quietly add an empty entry for a missing key.
  ASSERT_TRUE(keys.count(code + ".cmd"));
  // The 5 is the length of "prog:"; the 8 letters of GYRANDOR just fit the limit.
  EXPECT_LE(code.size() - 5, 8u);
  EXPECT_LE(keys[code + ".name"].size(), 40u);
  std::string cmd = keys[code + ".cmd"];
  EXPECT_LE(cmd.size(), 63u);
  const auto dropFile = cmd.find("%f");
  ASSERT_NE(dropFile, std::string::npos);
  // Plays the part of Synchronet, which puts the path of the drop file in place of %f.
  cmd.replace(dropFile, 2, "/sbbs/node1/DOOR32.SYS");
  std::vector<std::string> words = Split(cmd);
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.front(), "gyrandor");
  // ParseCommandLine takes arguments without the program name, so the name is checked and then
  // removed.
  words.erase(words.begin());
  const auto parsed = ParseCommandLine(words);
  ASSERT_TRUE(parsed) << parsed.Error();
  EXPECT_EQ(parsed->mode, RunMode::Door);
  EXPECT_EQ(parsed->dropFile, "/sbbs/node1/DOOR32.SYS");
  // A dot means the folder the door is started in, so the entry works wherever the door is
  // installed.
  EXPECT_EQ(parsed->path, ".");
  // Native (1<<14), several users (1<<0), socket I/O (no 1<<2); DOOR32.SYS is type 12.
  const long settings = std::stol(keys[code + ".settings"]);
  // The mask keeps three bits, 16384 + 1 + 4, and the result must be 16385: the first two set and
  // the third clear. Other bits of the setting are not judged.
  EXPECT_EQ(settings & ((1 << 14) | (1 << 0) | (1 << 2)), (1 << 14) | (1 << 0));
  EXPECT_EQ(keys[code + ".type"], "12");
}

TEST(CommandLine, ReadsGoodCommandLines) {
  using Check = std::function<void(const CommandLineOptions&)>;
  struct Case {
    const char* line;
    Check check;
  };
  // Each line comes with a function that checks only the fields it is about. The test creates none
  // of the named files, so parsing must not depend on their being there.
  const Case cases[] = {
      {"--local",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.mode, RunMode::Local);
         EXPECT_FALSE(o.path);
         EXPECT_FALSE(o.nodes);
         EXPECT_EQ(o.idleSeconds, 300);
         EXPECT_FALSE(o.seed);
         EXPECT_FALSE(o.fast);
         EXPECT_FALSE(o.charset);
       }},
      {"--local --path /srv/bbs --name Ann --node 3 --nodes 4 --charset CP437 --seed 4294967295 "
       "--fast --idle 0 --log /tmp/x.log",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.path, "/srv/bbs");
         EXPECT_EQ(o.name, "Ann");
         EXPECT_EQ(o.node, 3);
         EXPECT_EQ(o.nodes, 4);
         EXPECT_EQ(o.charset, Charset::Cp437);
         EXPECT_EQ(o.seed, 4294967295u);
         EXPECT_TRUE(o.fast);
         EXPECT_EQ(o.idleSeconds, 0);
         EXPECT_EQ(o.logFile, "/tmp/x.log");
       }},
      {"--charset utf8 --local",
       [](const CommandLineOptions& o) { EXPECT_EQ(o.charset, Charset::Utf8); }},
      // The name as locales and terminals spell it, in any case.
      {"--charset UTF-8 --local",
       [](const CommandLineOptions& o) { EXPECT_EQ(o.charset, Charset::Utf8); }},
      {"--charset Utf8 --local",
       [](const CommandLineOptions& o) { EXPECT_EQ(o.charset, Charset::Utf8); }},
      {"--serve 2323 --exempt 192.0.2.7,[2001:db8::1]",
       [](const CommandLineOptions& o) {
         // The list is cut at the comma and the IPv6 entry loses its brackets, while
         // connectAddress further down keeps them.
         EXPECT_EQ(o.exempt, (std::vector<std::string>{"192.0.2.7", "2001:db8::1"}));
       }},
      {"--dropfile /bbs/node1/door32.sys --real-names --node 2",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.mode, RunMode::Door);
         EXPECT_EQ(o.dropFile, "/bbs/node1/door32.sys");
         EXPECT_TRUE(o.realNames);
         EXPECT_EQ(o.node, 2);
       }},
      {"--serve 2323",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.mode, RunMode::Serve);
         EXPECT_EQ(o.serveAddress, "");
         EXPECT_EQ(o.servePort, 2323);
       }},
      {"--serve 127.0.0.1:23",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.serveAddress, "127.0.0.1");
         EXPECT_EQ(o.servePort, 23);
       }},
      {"--serve localhost:0 --fast",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.serveAddress, "localhost");
         EXPECT_EQ(o.servePort, 0);  // any free port
         EXPECT_TRUE(o.fast);
       }},
      {"--check-puzzles GYR.WRD",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.mode, RunMode::CheckPuzzles);
         EXPECT_EQ(o.puzzleFile, "GYR.WRD");
       }},
      {"--format-puzzles puzzles/GYR.txt",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.mode, RunMode::FormatPuzzles);
         EXPECT_EQ(o.puzzleFile, "puzzles/GYR.txt");
       }},
      {"--scores --path /srv",
       [](const CommandLineOptions& o) { EXPECT_EQ(o.mode, RunMode::Scores); }},
      {"--who --path /srv", [](const CommandLineOptions& o) { EXPECT_EQ(o.mode, RunMode::Who); }},
      {"--reset-scores",
       [](const CommandLineOptions& o) { EXPECT_EQ(o.mode, RunMode::ResetScores); }},
      {"--dropfile door32.sys --connect 4123",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.mode, RunMode::Door);
         EXPECT_EQ(o.connectAddress, "");
         EXPECT_EQ(o.connectPort, 4123);
       }},
      {"--connect [::1]:65535 --dropfile door32.sys",
       [](const CommandLineOptions& o) {
         // The address has colons of its own, so the port is what follows the closing bracket.
         // Here --connect also stands before the --dropfile it needs, so that rule can be judged
         // only once the whole line is read.
         EXPECT_EQ(o.connectAddress, "[::1]");
         EXPECT_EQ(o.connectPort, 65535);
       }},
      {"--dropfile door32.sys",
       [](const CommandLineOptions& o) {
         EXPECT_FALSE(o.connectPort);
         EXPECT_FALSE(o.socketKind);
         // Tells a typed value from the default: the next case types 300, the same number as the
         // default, and the flag must be set all the same.
         EXPECT_FALSE(o.idleGiven);
       }},
      {"--dropfile door32.sys --socket RAW --idle 300",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.socketKind, SocketKind::Raw);
         EXPECT_TRUE(o.idleGiven);
       }},
      {"--socket telnet --dropfile door32.sys",
       [](const CommandLineOptions& o) { EXPECT_EQ(o.socketKind, SocketKind::Telnet); }},
      {"--league-keygen /home/bbs/k --path /bbs",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.mode, RunMode::LeagueKeygen);
         EXPECT_EQ(o.leagueKeyFile, "/home/bbs/k");
         EXPECT_EQ(o.path, "/bbs");
       }},
      {"--league-sync --path /bbs --log x",
       [](const CommandLineOptions& o) { EXPECT_EQ(o.mode, RunMode::LeagueSync); }},
      {"--league-hub", [](const CommandLineOptions& o) { EXPECT_EQ(o.mode, RunMode::LeagueHub); }},
      {"--help", [](const CommandLineOptions& o) { EXPECT_EQ(o.mode, RunMode::Help); }},
      {"--version", [](const CommandLineOptions& o) { EXPECT_EQ(o.mode, RunMode::Version); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto result = ParseCommandLine(Split(c.line));
    // ASSERT leaves the test on a refused line, because the check below reads the options out of
    // the result.
    ASSERT_TRUE(result) << result.Error();
    c.check(*result);
  }
}

TEST(CommandLine, RefusesBadCommandLinesWithOneLine) {
  struct Case {
    const char* line;
    const char* error;  // a part of the message
  };
  // Port 0 is good for --serve, where the system then picks a free port, but refused for
  // --connect, which needs a real port to call. --exempt takes numeric addresses, so a host name
  // fails, and so does the gap after a trailing comma. Some options are refused without their
  // partner: --exempt needs --serve, and --real-names, --connect and --socket need --dropfile.
  const Case cases[] = {
      {"", "nothing to do"},
      {"--local --frobnicate", "unknown option --frobnicate"},
      {"--local stray", "unexpected argument"},
      {"--local --path", "--path needs a value"},
      {"--local --node", "--node needs a value"},
      {"--local --node 0", "--node needs a whole number from 1 to 65535"},
      {"--local --node 65536", "--node needs a whole number"},
      {"--local --node 2x", "--node needs a whole number"},
      {"--local --node -1", "--node needs a whole number"},
      {"--local --nodes 40000", "--nodes needs a whole number from 1 to 32767"},
      {"--local --seed 4294967296", "--seed needs a whole number"},
      {"--local --idle soon", "--idle needs a whole number"},
      {"--local --charset latin1", "--charset must be cp437 or utf8"},
      {"--local --dropfile x", "cannot be combined"},
      {"--dropfile", "--dropfile needs a value"},
      {"--league-keygen", "--league-keygen needs a value"},
      {"--league-sync --league-hub", "cannot be combined"},
      {"--format-puzzles", "--format-puzzles needs a value"},
      {"--check-puzzles a.wrd --format-puzzles b.txt", "cannot be combined with --check-puzzles"},
      {"--serve", "--serve needs a value"},
      {"--serve host:", "--serve needs [ADDRESS:]PORT"},
      {"--serve 65536", "--serve needs [ADDRESS:]PORT"},
      {"--local --real-names", "--real-names needs --dropfile"},
      {"--local --exempt 127.0.0.1", "--exempt needs --serve"},
      {"--serve 2323 --exempt bbs.example", "--exempt needs numeric addresses"},
      {"--serve 2323 --exempt 10.0.0.1,", "--exempt needs numeric addresses"},
      {"--local --connect 4123", "--connect needs --dropfile"},
      {"--local --socket raw", "--socket needs --dropfile"},
      {"--dropfile d --socket ssh", "--socket must be telnet or raw, not \"ssh\""},
      {"--dropfile d --socket", "--socket needs a value"},
      {"--dropfile d --connect 0", "--connect needs [ADDRESS:]PORT with a port from 1"},
      {"--dropfile d --connect :4123", "--connect needs [ADDRESS:]PORT"},
      {"--dropfile d --connect 127.0.0.1:", "--connect needs [ADDRESS:]PORT"},
      {"--dropfile d --connect", "--connect needs a value"},
      {"--who --scores", "cannot be combined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto result = ParseCommandLine(Split(c.line));
    ASSERT_FALSE(result);
    EXPECT_NE(result.Error().find(c.error), std::string::npos) << result.Error();
    // The message has to fit on one line, so it must not contain a line break itself.
    EXPECT_EQ(result.Error().find('\n'), std::string::npos);
  }
}

TEST(CommandLine, TakesTheCharsetTheLocaleNames) {
  // An optional without a value, so that a case can expect no charset at all, which is a different
  // answer from CP437.
  constexpr std::optional<Charset> kNone;
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    std::optional<Charset> charset;
  };
  // The charset is the part after the dot, without a modifier: de_DE.utf8@euro gives utf8 and so
  // UTF-8. A named charset other than UTF-8, as in de_DE.ISO-8859-1, gives CP437. A locale with
  // nothing after the dot, or without a dot, names none.
  const Case cases[] = {
      {nullptr, nullptr, "en_GB.UTF-8", Charset::Utf8},
      {nullptr, nullptr, "de_DE.utf8@euro", Charset::Utf8},
      {"", "C.UTF-8", "C", Charset::Utf8},
      {nullptr, nullptr, "de_DE.ISO-8859-1", Charset::Cp437},
      // The first one set decides, even when it names no charset.
      {"C", nullptr, "en_GB.UTF-8", kNone},
      {nullptr, nullptr, nullptr, kNone},
      {nullptr, nullptr, "POSIX", kNone},
      {nullptr, nullptr, "en_GB", kNone},
      {nullptr, nullptr, "en_GB.", kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleCharset(c.all, c.ctype, c.lang), c.charset)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace gyr
