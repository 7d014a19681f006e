// LoadPuzzle on the largest puzzle file the door can count: 65535 lines.
// Every call reads the file twice (count, then skip to the pair), so the
// pair drawn matters: the first pair stops the second pass at once, the last
// one reads the whole file again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BenchSupport.h"
#include "door/Visit.h"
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
  visit.WordFilePath = path;
  for (auto _ : state) {
    visit.game.PairsDrawn.clear();  // each the first draw of a visit: the same pair every time
    const bool loaded = gyr::LoadPuzzle(visit);
    benchmark::DoNotOptimize(loaded);
    benchmark::DoNotOptimize(visit.game.PuzzleText.data());
    if (!loaded) {
      state.SkipWithError("LoadPuzzle failed");
      break;
    }
  }
  state.counters["file_bytes"] = static_cast<double>(fileBytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fileBytes));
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

  benchmark::RegisterBenchmark("LoadPuzzle/65535_lines/first_pair", LoadPuzzleBench, path, bytes,
                               0)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadPuzzle/65535_lines/middle_pair", LoadPuzzleBench, path, bytes,
                               kPairs / 2)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadPuzzle/65535_lines/last_pair", LoadPuzzleBench, path, bytes,
                               kPairs - 1)
      ->Unit(benchmark::kMillisecond);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
