// Turns the command line into a host and runs the door on it, or runs one of
// the sysop's tools.
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "door/DoorMain.h"
#include "game/PuzzleCheck.h"
#include "app/CommandLine.h"
#include "bbs/DataFolder.h"
#include "link/HangUpSignal.h"
#include "app/HostLaunch.h"
#include "game/PuzzleFormat.h"
#include "scores/ScoreList.h"

#ifndef GYR_VERSION
#define GYR_VERSION "1.0.0"
#endif
#ifndef GYR_SAMPLE_DATA
#define GYR_SAMPLE_DATA ""
#endif

namespace {

constexpr int kBadUsage = 2;

int Fail(const std::string& message) {
  std::cerr << "gyrandor: " << message << "\n";
  return kBadUsage;
}

int RunVisit(std::unique_ptr<gyr::RealHost> host, const std::string& error) {
  if (!host) return Fail(error);
  int status = 0;
  try {
    gyr::DoorMain(*host);
  } catch (const gyr::DoorExit&) {
  } catch (const std::exception& e) {
    host->WriteLog(0, std::string("Gyrandor host: stopped by an error: ") + e.what());
    status = 1;
  }
  host->Finish();
  if (status != 0) std::cerr << "gyrandor: stopped by an internal error (see the log)\n";
  return status;
}

int RunScores(const gyr::CommandLineOptions& options) {
  std::string error;
  const auto path = gyr::CheckSystemFolder(options.path.value_or("."), error);
  if (!path) return Fail(error);
  std::cout << gyr::FormatScoreList(*path + "GYR.STF");
  return 0;
}

int RunServe(const gyr::CommandLineOptions& options) {
  std::string error;
  const auto setup = gyr::MakeServeSetup(options, error);
  if (!setup) return Fail(error);
  const gyr::ServedDoorOptions door = setup->door;
  return gyr::Serve(
      setup->server,
      [door](const gyr::ServedCaller& caller) { return gyr::RunServedDoor(caller, door, gyr::DoorMain); },
      std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const gyr::CommandLineResult parsed = gyr::ParseCommandLine(arguments);
  if (!parsed.options) return Fail(parsed.error);
  const gyr::CommandLineOptions& options = *parsed.options;
  std::string error;
  try {
    switch (options.mode) {
      case gyr::RunMode::Help:
        std::cout << gyr::UsageText();
        return 0;
      case gyr::RunMode::Version:
        std::cout << "gyrandor " << GYR_VERSION << "\n";
        return 0;
      case gyr::RunMode::CheckPuzzles:
        return gyr::CheckPuzzleFile(options.puzzleFile, std::cout);
      case gyr::RunMode::FormatPuzzles:
        return gyr::FormatPuzzleFile(options.puzzleFile, std::cout, std::cerr);
      case gyr::RunMode::Scores:
        return RunScores(options);
      case gyr::RunMode::Serve:
        return RunServe(options);
      case gyr::RunMode::Local:
        gyr::WatchHangUpSignals();
        return RunVisit(gyr::MakeLocalHost(options, argc > 0 ? argv[0] : nullptr, GYR_SAMPLE_DATA, error), error);
      case gyr::RunMode::Door:
        gyr::WatchHangUpSignals();
        return RunVisit(gyr::MakeDoorHost(options, error), error);
    }
  } catch (const std::exception& e) {
    std::cerr << "gyrandor: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
