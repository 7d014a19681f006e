/*
 * Tests the command line in two ways: by calling the parsing, locale and data folder functions
 * directly, and by running the built program through a shell and looking at its exit status,
 * output and files. Tables of cases drive the parser tests, and a failure names the case it came
 * from. The files live in temporary folders, and the shipped data is copied before the game plays
 * in it, because a run writes a log there. RunGyrandor moves HOME into the temporary folder as
 * well.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "bbs/DataFolder.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

// Cuts a line at blanks into the argument list that ParseCommandLine takes, with no program name
// in front. A word is stored when a blank or the end of the line closes it, and only if it has
// characters, so two blanks in a row give no empty argument. Quotes have no meaning here, so a
// value in these tables cannot contain a blank.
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
  // The last word has no blank behind it; without this line "--local --node 0" would lose its 0.
  if (!word.empty()) words.push_back(word);
  return words;
}

TEST(CommandLine, ReadsGoodCommandLines) {
  using Check = std::function<void(const CommandLineOptions&)>;
  struct Case {
    const char* line;
    Check check;
  };
  const Case cases[] = {
      {"--local",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.mode, RunMode::Local);
         EXPECT_FALSE(o.path);
         EXPECT_FALSE(o.nodes);
         // The default without --idle. The next case gives 0, which must be kept and not taken for
         // a missing value.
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
         // The highest seed that fits in 32 bits; one more, 4294967296, is among the refused
         // lines.
         EXPECT_EQ(o.seed, 4294967295u);
         EXPECT_TRUE(o.fast);
         EXPECT_EQ(o.idleSeconds, 0);
         EXPECT_EQ(o.logFile, "/tmp/x.log");
       }},
      {"--charset utf8 --local", [](const CommandLineOptions& o) { EXPECT_EQ(o.charset, Charset::Utf8); }},
      {"--dropfile /bbs/node1/door32.sys --real-names --node 2",
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.mode, RunMode::Door);
         EXPECT_EQ(o.dropFile, "/bbs/node1/door32.sys");
         EXPECT_TRUE(o.realNames);
         EXPECT_EQ(o.node, 2);
       }},
      {"--serve 2323", [](const CommandLineOptions& o) {
         EXPECT_EQ(o.mode, RunMode::Serve);
         EXPECT_EQ(o.serveAddress, "");
         // Without a colon the whole word is the port; in the next case the part before the colon
         // is the address.
         EXPECT_EQ(o.servePort, 2323);
       }},
      {"--serve 127.0.0.1:23", [](const CommandLineOptions& o) {
         EXPECT_EQ(o.serveAddress, "127.0.0.1");
         EXPECT_EQ(o.servePort, 23);
       }},
      {"--serve localhost:0 --fast", [](const CommandLineOptions& o) {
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
      {"--scores --path /srv", [](const CommandLineOptions& o) { EXPECT_EQ(o.mode, RunMode::Scores); }},
      {"--help", [](const CommandLineOptions& o) { EXPECT_EQ(o.mode, RunMode::Help); }},
      {"--version", [](const CommandLineOptions& o) { EXPECT_EQ(o.mode, RunMode::Version); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLineResult result = ParseCommandLine(Split(c.line));
    // ASSERT leaves the test here, because the next line dereferences options.
    ASSERT_TRUE(result.options) << result.error;
    c.check(*result.options);
  }
}

// Errors are matched by a fragment, so the wording around it may change. Numbers are tried just
// past their limits: --node allows 1 to 65535, so 0 and 65536 are refused, and 2x must not be read
// as 2.
TEST(CommandLine, RefusesBadCommandLinesWithOneLine) {
  struct Case {
    const char* line;
    const char* error;  // a part of the message
  };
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
      {"--format-puzzles", "--format-puzzles needs a value"},
      {"--check-puzzles a.wrd --format-puzzles b.txt", "cannot be combined with --check-puzzles"},
      {"--serve", "--serve needs a value"},
      {"--serve host:", "--serve needs [ADDRESS:]PORT"},
      {"--serve 65536", "--serve needs [ADDRESS:]PORT"},
      {"--local --real-names", "--real-names needs --dropfile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLineResult result = ParseCommandLine(Split(c.line));
    EXPECT_FALSE(result.options);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, UsesUtf8WhenTheLocaleSaysSo) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    bool utf8;
  };
  // The values stand in order of precedence and the first one set decides alone: with C in first
  // place, en_GB.UTF-8 in the last no longer counts. Both spellings, UTF-8 and utf8, are accepted.
  const Case cases[] = {
      {nullptr, nullptr, "en_GB.UTF-8", true},  {nullptr, nullptr, "de_DE.utf8", true},
      {"C", nullptr, "en_GB.UTF-8", false},     {"", "C.UTF-8", "C", true},
      {nullptr, nullptr, nullptr, false},       {nullptr, nullptr, "POSIX", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleWantsUtf8(c.all, c.ctype, c.lang), c.utf8)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(DataFolder, FillsTheFolderOnceAndKeepsThePlayersFiles) {
  testing::TempDir sample;
  sample.Write("GYR.INI", "CostVowel = 250\r\n");
  sample.Write("GYR.WRD", "TEST\r\nA PUZZLE\r\n");
  testing::TempDir home;
  const std::string folder = UserDataFolder(nullptr, home.Path().c_str());
  // The temporary path already ends in a slash and must not get a second one; /home/x further down
  // has none and gets one.
  EXPECT_EQ(folder, home.Path() + ".local/share/gyrandor");

  std::string error;
  // Nothing has made this folder yet, so the call must create it with its parents before it
  // copies.
  ASSERT_TRUE(FillDataFolder(folder, sample.Path(), error)) << error;
  EXPECT_EQ(home.Read(".local/share/gyrandor/GYR.WRD"), "TEST\r\nA PUZZLE\r\n");

  // The player's edits survive, a file they deleted comes back, nothing else is copied.
  home.Write(".local/share/gyrandor/GYR.INI", "CostVowel = 100\r\n");
  std::filesystem::remove(folder + "/GYR.WRD");
  ASSERT_TRUE(FillDataFolder(folder, sample.Path(), error)) << error;
  EXPECT_EQ(home.Read(".local/share/gyrandor/GYR.INI"), "CostVowel = 100\r\n");
  EXPECT_TRUE(home.Exists(".local/share/gyrandor/GYR.WRD"));
  EXPECT_FALSE(home.Exists(".local/share/gyrandor/GYR.WRD.part"));
  // Guards against a link in place of a copy: the edit to CostVowel = 100 could then have reached
  // the sample.
  EXPECT_EQ(sample.Read("GYR.INI"), "CostVowel = 250\r\n");

  // An absolute first argument wins over the home folder; a relative one is passed over and the
  // home folder is used.
  EXPECT_EQ(UserDataFolder("/data", "/home/x"), "/data/gyrandor");
  EXPECT_EQ(UserDataFolder("relative", "/home/x"), "/home/x/.local/share/gyrandor");
  EXPECT_EQ(UserDataFolder(nullptr, nullptr), "");

  EXPECT_FALSE(FillDataFolder(folder, sample.File("missing"), error));
  EXPECT_FALSE(error.empty());
}

TEST(DataFolder, FindsTheSampleDataAndChecksFolders) {
  testing::TempDir tree;
  std::filesystem::create_directories(tree.File("share/gyrandor"));
  std::filesystem::create_directories(tree.File("bin"));
  tree.Write("share/gyrandor/GYR.INI", "");
  tree.Write("bin/gyrandor", "");
  // The data is looked for relative to the program, from bin/gyrandor up one level and down into
  // share/gyrandor. The second argument is the fallback, which the next call has to use.
  EXPECT_EQ(FindSampleData(tree.File("bin/gyrandor"), "/nowhere"), tree.Path() + "share/gyrandor");
  EXPECT_EQ(FindSampleData("/nowhere/bin/gyrandor", GYR_SOURCE_DIR "/data"),
            std::string(GYR_SOURCE_DIR "/data"));
  EXPECT_FALSE(FindSampleData("/nowhere/bin/gyrandor", "/nowhere"));

  std::string error;
  // A folder that passes comes back with a slash at its end, ready for a file name to be appended.
  EXPECT_EQ(CheckSystemFolder(tree.File("share"), error), tree.Path() + "share/");
  EXPECT_FALSE(CheckSystemFolder(tree.File("absent"), error));
  EXPECT_NE(error.find("does not exist"), std::string::npos);
  EXPECT_FALSE(CheckSystemFolder(tree.File("bin/gyrandor"), error));
  EXPECT_NE(error.find("not a folder"), std::string::npos);
}

// The built program, run as a sysop would: status and the first line of
// standard error.
struct ProgramRun {
  // The exit status, or -1 when the shell itself did not exit normally.
  int status;
  std::string out;
  std::string err;
};

// Runs the built program in dir and collects the result. Input, output and errors go through files
// there that each run overwrites, so one folder can serve several runs. The keys need a file
// because they may hold zero bytes, which a command string cannot carry. The arguments are pasted
// in unquoted for the shell to split.
ProgramRun RunGyrandor(const testing::TempDir& dir, const std::string& arguments, const std::string& keys) {
  dir.Write("keys", keys);
  // The cd makes relative paths in the arguments resolve in dir. HOME and XDG_DATA_HOME are set so
  // that the search for the user's own folder ends up in dir too, away from the real one.
  const std::string command = "cd '" + dir.Path() + "' && HOME='" + dir.Path() + "home' XDG_DATA_HOME= '" +
                              GYR_BINARY + "' " + arguments + " <'" + dir.File("keys") + "' >'" +
                              dir.File("out") + "' 2>'" + dir.File("err") + "'";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
  // and WEXITSTATUS turns it back into 2.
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
  // The ANSI sequence that clears the screen, a sign that the game really drew something.
  EXPECT_NE(run.out.find("\x1b[2J"), std::string::npos);
  EXPECT_TRUE(dir.Exists("system/GYR.LOG"));
}

TEST(Gyrandor, LocalGameWithoutPathPlaysInTheUsersOwnFolder) {
  testing::TempDir dir;
  // No step before this creates the home folder, so the files found below it prove that the
  // program made the whole path and filled it.
  const ProgramRun run = RunGyrandor(dir, "--local --fast", "");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Exists("home/.local/share/gyrandor/GYR.WRD"));
  EXPECT_TRUE(dir.Exists("home/.local/share/gyrandor/GYR.INI"));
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
  // The node number has three sources: --node 5 beats SBBSNNUM=7, which beats the 3 in the drop
  // file. A variable that is no number, such as oops, is passed over and the file's 3 counts.
  // Emulation 0 is logged as a caller without ANSI, still with exit status 0.
  const Case cases[] = {
      {1, 3, "", "", " node 3: Gyr 1.0 - [KVB] Productions"},
      {1, 3, "--node 5", "SBBSNNUM=7", " node 5: Gyr 1.0"},
      {1, 3, "", "SBBSNNUM=7", " node 7: Gyr 1.0"},
      {1, 3, "", "SBBSNNUM=oops", " node 3: Gyr 1.0"},
      {0, 2, "", "", " node 2: Gyr 1.0 : User has no ANSI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.environment) + " " + c.extra);
    // A new folder for each case keeps the logs apart; in a shared one, a node 3 line from an
    // earlier case could let a later case pass.
    testing::TempDir dir;
    std::filesystem::create_directories(dir.File("node"));
    std::filesystem::copy(GYR_SOURCE_DIR "/data", dir.Path() + "system");
    dir.Write("node/DOOR32.SYS", Door32(c.emulation, c.fileNode));
    // The door starts inside system without --path, so it has to find its data in the current
    // folder. The environment text stands right before the program, so the shell sets it for that
    // command.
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = RunGyrandor(dir, c.arguments, "");
    EXPECT_EQ(run.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(run.err, "");
      EXPECT_NE(run.out.find("gyrandor"), std::string::npos);
    } else {
      // rfind with position 0 can match only at the very start, so this asks whether the output
      // begins with the text.
      EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
  }
}

// The puzzle file goes to standard output, ready to redirect into GYR.WRD;
// the problems go to standard error.
TEST(Gyrandor, FormatPuzzlesWritesTheFileToOutputAndProblemsToErrors) {
  testing::TempDir dir;
  // Each line is a category, a tab and a puzzle. The second puzzle has a "?", so it is reported as
  // list.txt:2 and the status is 1, but the first is still written. A list that does not exist
  // gives status 2.
  dir.Write("list.txt", "Phrase\thold your horses\nThing\tA KEY?\n");
  const ProgramRun run = RunGyrandor(dir, "--format-puzzles list.txt", "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Phrase\r\nHOLD YOUR +HORSES\r\n");
  EXPECT_EQ(run.err, "list.txt:2: the board cannot show '?' (letters A to Z, blanks and , . ' - only)\n");

  EXPECT_EQ(RunGyrandor(dir, "--format-puzzles missing.txt", "").status, 2);
}

}  // namespace
}  // namespace gyr
