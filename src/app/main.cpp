// Turns the command line into a host and runs the door on it, or runs one of
// the sysop's tools.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ActivityList.h"
#include "app/CommandLine.h"
#include "app/HostLaunch.h"
#include "app/LeagueCommands.h"
#include "app/ScoreList.h"
#include "app/ServeCommand.h"
#include "base/Sink.h"
#include "bbs/ActivityFile.h"
#include "bbs/DataFolder.h"
#include "bbs/PathCalls.h"
#include "door/DoorMain.h"
#include "puzzles/PuzzleCheck.h"
#include "puzzles/PuzzleFormat.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreReset.h"
#include "signals/HangUpSignal.h"

#ifndef GYR_VERSION
#define GYR_VERSION "1.0.0"
#endif
#ifndef GYR_SAMPLE_DATA
#define GYR_SAMPLE_DATA ""
#endif

namespace {

// Also the status when a system folder is refused or a call cannot be made, since both end in Fail
// below.
constexpr int kBadUsage = 2;

// Returns the exit status, so that a caller can report and leave in one statement. Unlike
// gyr::Fail, which only builds a Failure, this one prints.
int Fail(const std::string& message) {
  gyr::StdioSink err(stderr);
  err << "gyrandor: " << message << "\n";
  return kBadUsage;
}

// Takes the Result by value because the connection is moved out of it into RunVisit. A call that
// could not be made ends here with status 2, before the door runs.
int RunCall(gyr::Result<gyr::Call> call, const gyr::CommandLineOptions& options) {
  if (!call) return Fail(call.Error());
  const int status = gyr::RunVisit(call->caller, std::move(call->connection),
                                   gyr::VisitOptionsOf(options), gyr::DoorMain);
  gyr::StdioSink err(stderr);
  if (status != 0) err << "gyrandor: stopped by an internal error (see the log)\n";
  return status;
}

// Without --path the tools read the current folder, but a local game keeps
// its files in the player's own folder: when that one holds the file the
// current folder lacks, say where it is.
std::string LocalFolderHint(const gyr::CommandLineOptions& options, const std::string& fileName,
                            const std::string& tool) {
  if (options.path) return "";
  const std::string folder = gyr::LocalDataFolder();
  // No hint either when the player's folder lacks the file too, so the sysop is not sent to a
  // folder that would not help.
  if (folder.empty() || !gyr::PathExists(gyr::JoinPath(folder, fileName))) {
    return "";
  }
  return "gyrandor: a local game keeps its " + fileName + " in " + folder + ": gyrandor " + tool +
         " --path " + folder + "\n";
}

int RunScores(const gyr::CommandLineOptions& options) {
  const auto path = gyr::CheckSystemFolder(options.path.value_or("."));
  if (!path) return Fail(path.Error());
  // The checked path ends with '/', so the name is simply appended: /bbs/gyr/ gives
  // /bbs/gyr/GYR.STF.
  const std::string file = *path + "GYR.STF";
  const auto bytes = gyr::ReadScoreFile(file);
  if (!bytes) {
    // The default places still follow, as a caller would see them.
    gyr::StdioSink err(stderr);
    // The read gives no cause that is used here; PathExists tells a file that is there but
    // unreadable from one that is missing.
    err << "gyrandor: "
        << (gyr::PathExists(file) ? "cannot read " + file
                                  : "there is no score file GYR.STF in " + *path)
        << "; showing the default list\n"
        << LocalFolderHint(options, "GYR.STF", "--scores");
  }
  gyr::StdioSink out(stdout);
  // A failed read is passed on as empty text, which gives the default list. The list goes to
  // standard output and the complaint to standard error, and the status is 0 either way.
  out << gyr::FormatScoreRecords(bytes.ValueOr(std::string()));
  return 0;
}

// A missing activity file is no error: the note goes to standard error, the list comes out empty,
// and the status is still 0. Only a bad folder gives 2.
int RunWho(const gyr::CommandLineOptions& options) {
  const auto path = gyr::CheckSystemFolder(options.path.value_or("."));
  if (!path) return Fail(path.Error());
  const auto bytes = gyr::ReadActivityFile(*path + gyr::kActivityFileName);
  if (!bytes) {
    gyr::StdioSink err(stderr);
    err << "gyrandor: there is no readable " << gyr::kActivityFileName << " in " << *path
        << "; no node has been in the door\n"
        << LocalFolderHint(options, gyr::kActivityFileName, "--who");
  }
  const std::string list = gyr::FormatActivityList(bytes.value_or(std::string()));
  gyr::StdioSink out(stdout);
  out << (list.empty() ? "Nobody is in Gyrandor now.\n" : list);
  return 0;
}

int RunResetScores(const gyr::CommandLineOptions& options) {
  const auto path = gyr::CheckSystemFolder(options.path.value_or("."));
  if (!path) return Fail(path.Error());
  const auto previous = gyr::ResetScoreFile(*path + "GYR.STF");
  if (!previous) return Fail(previous.Error());
  // What was there goes to standard output, so that it can be kept.
  gyr::StdioSink out(stdout);
  // There are two layers here: the Result was tested above, and the optional inside it may still
  // hold nothing, in which case only the closing line is printed.
  if (*previous) out << "The high scores were:\n" << gyr::FormatScoreRecords(**previous);
  out << "The high scores of " << *path << " are reset.\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // With an argc of 0, argv + 1 would lie past the end of the range, so nothing is skipped. With
  // an argc of 3 the vector holds argv[1] and argv[2].
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto parsed = gyr::ParseCommandLine(arguments);
  if (!parsed) return Fail(parsed.Error());
  const gyr::CommandLineOptions& options = *parsed;
  std::string error;
  gyr::StdioSink out(stdout);
  gyr::StdioSink err(stderr);
  // An exception that escapes a tool or the door becomes one line on standard error and status 1,
  // distinct from the 2 of a refused command line.
  try {
    switch (options.mode) {
      case gyr::RunMode::Help:
        out << gyr::UsageText();
        return 0;
      case gyr::RunMode::Version:
        out << "gyrandor " << GYR_VERSION
            << "\nCopyright (c) 2026 the Gyrandor developers. MIT licence: you may use, copy,\n"
               "change and share it; the file LICENSE holds the terms. A release package\n"
               "lists in share/doc/gyrandor/copyright the libraries linked into the program\n"
               "and their licences.\n";
        return 0;
      case gyr::RunMode::CheckPuzzles:
        return gyr::CheckPuzzleFile(options.puzzleFile, out, {true, true});
      case gyr::RunMode::FormatPuzzles:
        return gyr::FormatPuzzleFile(options.puzzleFile, out, err);
      case gyr::RunMode::Scores:
        return RunScores(options);
      case gyr::RunMode::Who:
        return RunWho(options);
      case gyr::RunMode::ResetScores:
        return RunResetScores(options);
      case gyr::RunMode::Serve:
        return gyr::RunServeCommand(options);
      case gyr::RunMode::LeagueKeygen:
      case gyr::RunMode::LeagueSync:
      case gyr::RunMode::LeagueHub:
        // The whole argv goes along because the variant that starts the separate league program
        // hands it to execv, which returns only when that start failed.
        return gyr::RunLeagueCommand(options, argv);
      case gyr::RunMode::Local:
        // The watch begins before the call is made, so that it already covers the opening of the
        // connection.
        gyr::WatchHangUpSignals();
        return RunCall(gyr::MakeLocalCall(options, argc > 0 ? argv[0] : nullptr, GYR_SAMPLE_DATA),
                       options);
      case gyr::RunMode::Door:
        gyr::WatchHangUpSignals();
        return RunCall(gyr::MakeDoorCall(options), options);
    }
  } catch (const std::exception& e) {
    err << "gyrandor: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
