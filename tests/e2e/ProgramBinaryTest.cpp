// The built program run from the command line as a sysop would: a local
// visit from a pipe, a door, the sysop's tools and bad command lines.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace gyr {
namespace {

// The built program, run as a sysop would: status and the first line of
// standard error.
struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

ProgramRun RunGyrandor(const testing::TempDir& dir, const std::string& arguments,
                       const std::string& keys) {
  dir.Write("keys", keys);
  const std::string command = "cd '" + dir.Path() + "' && HOME='" + dir.Path() +
                              "home' XDG_DATA_HOME= '" + GYR_BINARY + "' " + arguments + " <'" +
                              dir.File("keys") + "' >'" + dir.File("out") + "' 2>'" +
                              dir.File("err") + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.Read("out"), dir.Read("err")};
}

TEST(Gyrandor, PlaysALocalVisitFromAPipeAndEnds) {
  testing::TempDir dir;
  std::filesystem::copy(GYR_SOURCE_DIR "/data", dir.Path() + "system");
  // Enter at the title, Esc at the main menu (then its wait runs out), and
  // the end of input after that.
  const ProgramRun run = RunGyrandor(dir, "--local --path system --fast --seed 1 --charset cp437",
                                     std::string("\r") + std::string(200, '\0') + "\x1b");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("\x1b[2J"), std::string::npos);
  EXPECT_TRUE(dir.Exists("system/GYR.LOG"));
}

TEST(Gyrandor, LocalGameWithoutPathPlaysInTheUsersOwnFolder) {
  testing::TempDir dir;
  const ProgramRun run = RunGyrandor(dir, "--local --fast", "");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Exists("home/.local/share/gyrandor/GYR.WRD"));
  EXPECT_TRUE(dir.Exists("home/.local/share/gyrandor/GYR.INI"));
}

// A player who sets neither $USER nor $LOGNAME (a service, su without -l) is
// named after the account the game runs as, not "Sysop".
TEST(Gyrandor, LocalPlayerWithoutUserOrLognameIsNamedAfterTheAccount) {
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  testing::TempDir dir;
  std::filesystem::copy(GYR_SOURCE_DIR "/data", dir.Path() + "system");
  dir.Write("keys", std::string("\r") + std::string(200, '\0') + "\x1b");
  const std::string command = "cd '" + dir.Path() + "' && env -u USER -u LOGNAME '" + GYR_BINARY +
                              "' --local --path system --fast --charset cp437 <keys >out 2>err";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << dir.Read("err");
  const std::string log = dir.Read("system/GYR.LOG");
  EXPECT_NE(log.find("\"" + std::string(account->pw_name) + "\" enters on node 1 by this terminal"),
            std::string::npos)
      << log;
}

// DOOR32.SYS for a standard-I/O door: emulation and node as given.
std::string Door32(int emulation, int node) {
  return "0\r\n0\r\n38400\r\nTest BBS 1.0\r\n4\r\nAnn Lee\r\nannie\r\n20\r\n30\r\n" +
         std::to_string(emulation) + "\r\n" + std::to_string(node) + "\r\n";
}

TEST(Gyrandor, RunsAsADoorFromADropFile) {
  struct Case {
    int emulation;
    int fileNode;
    const char* extra;        // more arguments
    const char* environment;  // put before the command
    const char* logged;       // a part of the log
  };
  const Case cases[] = {
      {1, 3, "", "", " node 3: Gyr 1.0 - [KVB] Productions"},
      {1, 3, "--node 5", "SBBSNNUM=7", " node 5: Gyr 1.0"},
      {1, 3, "", "SBBSNNUM=7", " node 7: Gyr 1.0"},
      {1, 3, "", "SBBSNNUM=oops", " node 3: Gyr 1.0"},
      {0, 2, "", "", " node 2: Gyr 1.0 : User has no ANSI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.environment) + " " + c.extra);
    testing::TempDir dir;
    std::filesystem::create_directories(dir.File("node"));
    std::filesystem::copy(GYR_SOURCE_DIR "/data", dir.Path() + "system");
    dir.Write("node/DOOR32.SYS", Door32(c.emulation, c.fileNode));
    const std::string command = std::string("cd '") + dir.Path() + "system' && " + c.environment +
                                " '" + GYR_BINARY + "' --dropfile ../node/DOOR32.SYS --fast " +
                                c.extra + " </dev/null >/dev/null 2>'" + dir.File("err") + "'";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << dir.Read("err");
    const std::string log = dir.Read("system/GYR.LOG");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_FALSE(dir.Exists("node/GYR.LOG"));  // never the drop file's folder
  }
}

TEST(Gyrandor, CommandLineErrorsGiveOneLineAndStatus2) {
  testing::TempDir dir;
  struct Case {
    const char* arguments;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {"--help", 0, ""},
      {"--version", 0, ""},
      {"--bogus", 2, "gyrandor: unknown option --bogus"},
      {"--local --path missing", 2, "gyrandor: the folder missing does not exist"},
      {"--dropfile missing/DOOR32.SYS", 2, "gyrandor: "},
      {"--serve 2323 --path missing", 2, "gyrandor: the folder missing does not exist"},
      {"--serve localhost:0", 2,
       "gyrandor: cannot listen on localhost:0: give a numeric address, such as 127.0.0.1 or ::1"},
      {"--who --path missing", 2, "gyrandor: the folder missing does not exist"},
      {"--reset-scores --path missing", 2, "gyrandor: the folder missing does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = RunGyrandor(dir, c.arguments, "");
    EXPECT_EQ(run.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(run.err, "");
      EXPECT_NE(run.out.find("gyrandor"), std::string::npos);
    } else {
      EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
  }
}

// The league's commands are gyrandor-league's, run by gyrandor from its own
// folder with the same arguments and the same standard streams; without it
// beside gyrandor they say so, and nothing is done.
TEST(Gyrandor, LeagueCommandsRunInTheLeagueProgramBesideIt) {
  testing::TempDir dir;
  const ProgramRun run = RunGyrandor(dir, "--league-keygen board.key", "");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("The private key is in board.key", 0), 0u) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir.File("board.key")));
  const ProgramRun noLeague = RunGyrandor(dir, "--league-sync --path missing", "");
  EXPECT_EQ(noLeague.status, 2);
  EXPECT_EQ(noLeague.err, "gyrandor: the folder missing does not exist\n");

#ifndef GYR_EMULATED  // the emulator's wrapper names the programs itself
  std::filesystem::create_directories(dir.File("alone"));
  std::filesystem::copy_file(GYR_BINARY, dir.File("alone/gyrandor"));
  const std::string command = "cd '" + dir.Path() +
                              "' && alone/gyrandor --league-keygen other.key" + " >'" +
                              dir.File("out") + "' 2>'" + dir.File("err") + "'";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
  const std::string err = dir.Read("err");
  EXPECT_EQ(err.rfind("gyrandor: the league's commands are run by gyrandor-league, which should "
                      "be beside gyrandor in " +
                          dir.Path() + "alone/, but it cannot be started: ",
                      0),
            0u)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("other.key")));
#endif
}

// --version names the program's licence, as every package does.
TEST(Gyrandor, VersionNamesTheLicence) {
  testing::TempDir dir;
  const ProgramRun run = RunGyrandor(dir, "--version", "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("gyrandor 1.", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("Copyright (c) 2026 the Gyrandor developers. MIT licence"),
            std::string::npos)
      << run.out;
}

// The puzzle file goes to standard output, ready to redirect into GYR.WRD;
// the problems go to standard error.
TEST(Gyrandor, FormatPuzzlesWritesTheFileToOutputAndProblemsToErrors) {
  testing::TempDir dir;
  dir.Write("list.txt", "Phrase\thold your horses\nThing\tA KEY?\n");
  const ProgramRun run = RunGyrandor(dir, "--format-puzzles list.txt", "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Phrase\r\nHOLD YOUR +HORSES\r\n");
  EXPECT_EQ(run.err,
            "list.txt:2: the board cannot show '?' (letters A to Z, blanks and , . ' - only)\n");

  EXPECT_EQ(RunGyrandor(dir, "--format-puzzles missing.txt", "").status, 2);

  // Both into one file, as "> all 2>&1" does: each problem after the puzzles
  // written before it.
  const std::string command =
      "cd '" + dir.Path() + "' && '" + GYR_BINARY + "' --format-puzzles list.txt >all 2>&1";
  EXPECT_NE(std::system(command.c_str()), -1);
  EXPECT_EQ(dir.Read("all"),
            "Phrase\r\nHOLD YOUR +HORSES\r\n"
            "list.txt:2: the board cannot show '?' (letters A to Z, blanks and , . ' - only)\n");
}

TEST(Gyrandor, HelpNamesTheDropFilesUnderDropfile) {
  testing::TempDir dir;
  const std::string help = RunGyrandor(dir, "--help", "").out;
  const auto dropfile = help.find("  --dropfile FILE");
  ASSERT_NE(dropfile, std::string::npos) << help;
  const auto end = help.find('\n', dropfile);
  const std::string next = help.substr(end + 1, help.find('\n', end + 1) - end - 1);
  EXPECT_NE(next.find("(DOOR32.SYS, DOOR.SYS, DORINFOn.DEF or CHAIN.TXT)"), std::string::npos)
      << next;
  for (const char* option :
       {"--connect", "--who", "--reset-scores", "--check-puzzles", "--scores"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

// The options of each usage line, by its first option: "--serve" ->
// {"--path", "--nodes", ...}.
using Usage = std::map<std::string, std::set<std::string>>;

Usage OptionsOf(const std::vector<std::string>& forms) {
  Usage usage;
  for (const std::string& form : forms) {
    std::set<std::string> options;
    std::string first;
    for (std::size_t at = form.find("--"); at != std::string::npos; at = form.find("--", at + 2)) {
      std::size_t end = at + 2;
      while (end < form.size() &&
             (std::isalnum(static_cast<unsigned char>(form[end])) || form[end] == '-')) {
        ++end;
      }
      const std::string option = form.substr(at, end - at);
      if (first.empty()) {
        first = option;
      } else {
        options.insert(option);
      }
    }
    if (!first.empty()) usage[first] = options;
  }
  return usage;
}

// The manual's SYNOPSIS names the options --help gives each mode.
TEST(Gyrandor, ManualSynopsisListsWhatHelpLists) {
  testing::TempDir dir;
  std::istringstream help(RunGyrandor(dir, "--help", "").out);
  std::vector<std::string> helpForms;
  for (std::string line; std::getline(help, line) && line.rfind("  --", 0) != 0;) {
    if (line.rfind("  gyrandor ", 0) == 0) {
      helpForms.push_back(line);
    } else if (!helpForms.empty() && line.rfind("         ", 0) == 0) {
      helpForms.back() += line;
    }
  }
  std::ifstream manual(GYR_SOURCE_DIR "/docs/gyrandor.6");
  std::vector<std::string> manualForms(1);
  bool inSynopsis = false;
  for (std::string line; std::getline(manual, line);) {
    if (line.rfind(".SH", 0) == 0) inSynopsis = line == ".SH SYNOPSIS";
    if (!inSynopsis) continue;
    if (line == ".br") {
      manualForms.emplace_back();
      continue;
    }
    // "\-" is a minus sign: the backslash goes. (Erased, not replaced, and
    // appended below: GCC 12 takes either of those for an overlapping copy.)
    for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-")) {
      line.erase(at, 1);
    }
    manualForms.back() += ' ';
    manualForms.back() += line;
  }
  const Usage fromHelp = OptionsOf(helpForms);
  const Usage fromManual = OptionsOf(manualForms);
  ASSERT_TRUE(fromHelp.count("--serve")) << help.str();
  for (const auto& [mode, options] : fromHelp) {
    if (mode == "--help") continue;  // "--help | --version": two lines of the manual
    SCOPED_TRACE(mode);
    ASSERT_TRUE(fromManual.count(mode));
    EXPECT_EQ(fromManual.at(mode), options);
  }
}

// What the sysop's tools print on a fresh folder and on one in use.
TEST(Gyrandor, SysopToolsSayWhatTheyFindInTheFolder) {
  struct Case {
    const char* what;
    std::string scores;    // GYR.STF; empty: none
    std::string activity;  // TOLVAN.ON; empty: none
    const char* arguments;
    std::string out;  // a part of standard output
    std::string err;  // standard error, a part of it; empty: nothing there
  };
  std::string played(300, '\0');
  played.replace(0, 4, "Ann");
  played[26] = static_cast<char>(0xE8);  // 1000
  played[27] = 0x03;
  for (int k = 1; k < 10; ++k) played.replace(static_cast<std::size_t>(k) * 30, 8, "Gyrandor");
  std::string activity(93, '\0');
  activity.replace(62, 18, "Gyrandor : Playing");
  const Case cases[] = {
      {"--scores without GYR.STF", "", "", "--scores --path sys", " 1.  Gyrandor",
       "gyrandor: there is no score file GYR.STF in sys/; showing the default list\n"},
      {"--scores with GYR.STF", played, "", "--scores --path sys", " 1.  Ann", ""},
      {"--who without TOLVAN.ON", "", "", "--who --path sys", "Nobody is in Gyrandor now.\n",
       "there is no readable TOLVAN.ON in sys/"},
      {"--who on a blank file", "", std::string(93, '\0'), "--who --path sys",
       "Nobody is in Gyrandor now.\n", ""},
      {"--who with a caller on node 3", "", activity, "--who --path sys",
       "node 3: Gyrandor : Playing\n", ""},
      {"--reset-scores", played, "", "--reset-scores --path sys", "The high scores were:\n 1.  Ann",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    std::filesystem::create_directories(dir.File("sys"));
    if (!c.scores.empty()) dir.Write("sys/GYR.STF", c.scores);
    if (!c.activity.empty()) dir.Write("sys/TOLVAN.ON", c.activity);
    const ProgramRun run = RunGyrandor(dir, c.arguments, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
  }
  testing::TempDir dir;
  std::filesystem::create_directories(dir.File("sys"));
  dir.Write("sys/GYR.STF", played);
  ASSERT_EQ(RunGyrandor(dir, "--reset-scores --path sys", "").status, 0);
  const ProgramRun after = RunGyrandor(dir, "--scores --path sys", "");
  EXPECT_EQ(after.out.find("Ann"), std::string::npos) << after.out;
  EXPECT_EQ(after.err, "");
  EXPECT_EQ(dir.Read("sys/GYR.STF").size(), 300u);
}

// Without --path the tools read the current folder; a sysop who played a
// local game is told where its files are.
TEST(Gyrandor, SysopToolsWithoutPathPointAtTheLocalGamesFolder) {
  testing::TempDir dir;
  const std::string local = dir.Path() + "home/.local/share/gyrandor";
  std::filesystem::create_directories(local);
  const std::string hint = "gyrandor: a local game keeps its GYR.STF in " + local +
                           ": gyrandor --scores --path " + local + "\n";
  EXPECT_EQ(RunGyrandor(dir, "--scores", "").err.find(hint), std::string::npos)
      << "no hint while the local folder has no scores";
  dir.Write("home/.local/share/gyrandor/GYR.STF", std::string(300, '\0'));
  dir.Write("home/.local/share/gyrandor/TOLVAN.ON", std::string(31, '\0'));
  const ProgramRun scores = RunGyrandor(dir, "--scores", "");
  EXPECT_EQ(scores.status, 0);
  EXPECT_NE(scores.err.find(hint), std::string::npos) << scores.err;
  const ProgramRun who = RunGyrandor(dir, "--who", "");
  EXPECT_NE(who.err.find("gyrandor: a local game keeps its TOLVAN.ON in " + local +
                         ": gyrandor --who --path " + local + "\n"),
            std::string::npos)
      << who.err;
  // A folder named with --path is what the sysop asked for: no hint.
  std::filesystem::create_directories(dir.File("sys"));
  EXPECT_EQ(RunGyrandor(dir, "--scores --path sys", "").err.find("local game"), std::string::npos);
}

}  // namespace
}  // namespace gyr
