// LoadPuzzle on the largest puzzle file the door can count: 65535 lines.
// Every call reads the file twice (count, then skip to the pair), so the
// pair drawn matters: the first pair stops the second pass at once, the last
// one reads the whole file again.
//
// The start of a round (drawing a puzzle and its board) with a file of a
// thousand puzzles and with the shipped file, against a file of one puzzle:
// a caller should not wait more than 20 ms longer for a round with many
// puzzles than with one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "BenchSupport.h"
#include "door/Visit.h"
#include "game/Board.h"
#include "game/Puzzle.h"
#include "support/TempDir.h"

namespace {

constexpr int kLines = 65535;
constexpr int kPairs = kLines / 2;

void LoadPuzzleBench(benchmark::State& state, const std::string& path, std::size_t fileBytes,
                     int random) {
  gyr::bench::NullHost host;
  host.SetRandom(random);
  gyr::Visit visit(host);
  visit.wordFilePath = path;
  for (auto _ : state) {
    visit.game.pairsDrawn.clear();  // each the first draw of a visit: the same pair every time
    const bool loaded = gyr::LoadPuzzle(visit.host, visit.wordFilePath, visit.game);
    benchmark::DoNotOptimize(loaded);
    benchmark::DoNotOptimize(visit.game.puzzleText.data());
    if (!loaded) {
      state.SkipWithError("LoadPuzzle failed");
      break;
    }
  }
  state.counters["file_bytes"] = static_cast<double>(fileBytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fileBytes));
}

// What the round start costs that depends on the file.
bool StartRound(gyr::Visit& visit) {
  const bool loaded = gyr::LoadPuzzle(visit.host, visit.wordFilePath, visit.game);
  visit.game.consonantsLeft = gyr::DrawBoard(visit.host, visit.game.puzzleText, false);
  return loaded;
}

void RoundStartBench(benchmark::State& state, const std::string& path, int random) {
  gyr::bench::NullHost host;
  host.SetRandom(random);
  gyr::Visit visit(host);
  visit.wordFilePath = path;
  for (auto _ : state) {
    if (!StartRound(visit)) {
      state.SkipWithError("LoadPuzzle failed");
      break;
    }
    benchmark::DoNotOptimize(visit.game.puzzleText.data());
  }
}

// The time reported is how much longer a round takes to start with the
// large file than with the tiny one; within_goal is 1 when that is under
// the 20 ms a caller should never notice.
void RoundStartOverTinyBench(benchmark::State& state, const std::string& large, int random,
                             const std::string& tiny) {
  using Clock = std::chrono::steady_clock;
  constexpr double kGoalSeconds = 0.020;
  gyr::bench::NullHost host;
  gyr::Visit visit(host);
  double extra = 0;
  for (auto _ : state) {
    host.SetRandom(0);
    visit.wordFilePath = tiny;
    const auto start = Clock::now();
    bool loaded = StartRound(visit);
    const auto middle = Clock::now();
    host.SetRandom(random);
    visit.wordFilePath = large;
    loaded = StartRound(visit) && loaded;
    const auto end = Clock::now();
    if (!loaded) {
      state.SkipWithError("LoadPuzzle failed");
      break;
    }
    const double seconds =
        std::max(0.0, std::chrono::duration<double>((end - middle) - (middle - start)).count());
    extra += seconds;
    state.SetIterationTime(seconds);
  }
  const double mean = state.iterations() > 0 ? extra / static_cast<double>(state.iterations()) : 0;
  state.counters["goal_ms"] = kGoalSeconds * 1000;
  state.counters["within_goal"] = mean < kGoalSeconds ? 1 : 0;
}

int CountPairs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const auto lines =
      std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
  return static_cast<int>(lines / 2);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const gyr::testing::TempDir dir;
  const std::string contents = gyr::bench::MakePuzzleFile(kLines);
  dir.Write("GYR.WRD", contents);
  const std::string path = dir.File("GYR.WRD");
  const std::size_t bytes = contents.size();

  benchmark::RegisterBenchmark("LoadPuzzle/65535_lines/first_pair", LoadPuzzleBench, path, bytes, 0)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadPuzzle/65535_lines/middle_pair", LoadPuzzleBench, path, bytes,
                               kPairs / 2)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadPuzzle/65535_lines/last_pair", LoadPuzzleBench, path, bytes,
                               kPairs - 1)
      ->Unit(benchmark::kMillisecond);

  dir.Write("TINY.WRD", "Phrase\r\nBETTER LATE +THAN NEVER\r\n");
  dir.Write("THOUSAND.WRD", gyr::bench::MakePuzzleFile(2000));
  const std::string tiny = dir.File("TINY.WRD");
  const std::string thousand = dir.File("THOUSAND.WRD");
  const std::string shipped = GYR_SHIPPED_PUZZLES;
  // The last pair is the slowest to reach.
  const int lastOfThousand = 999;
  const int lastShipped = std::max(0, CountPairs(shipped) - 1);
  benchmark::RegisterBenchmark("RoundStart/tiny_file", RoundStartBench, tiny, 0)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RoundStart/1000_puzzles/last_pair", RoundStartBench, thousand,
                               lastOfThousand)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RoundStart/shipped_file/last_pair", RoundStartBench, shipped,
                               lastShipped)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RoundStart/1000_puzzles_over_tiny_file", RoundStartOverTinyBench,
                               thousand, lastOfThousand, tiny)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RoundStart/shipped_file_over_tiny_file", RoundStartOverTinyBench,
                               shipped, lastShipped, tiny)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
