// Colour-code output: the main screen's rows through ColourPrint, into a host
// that drops everything and into the test host's virtual screen.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BenchSupport.h"
#include "support/TestHost.h"
#include "term/ColourPrint.h"
#include "term/MainScreen.h"

namespace {

void TitleBarIntoNullHost(benchmark::State& state) {
  gyr::bench::NullHost host;
  const std::string& text = gyr::TitleBarText();
  for (auto _ : state) gyr::ColourPrint(host, text);
  benchmark::DoNotOptimize(host.Bytes());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(TitleBarIntoNullHost);

void MainScreenIntoNullHost(benchmark::State& state) {
  gyr::bench::NullHost host;
  for (auto _ : state) gyr::DrawMainScreen(host);
  const auto screens = static_cast<double>(state.iterations());
  state.counters["bytes_per_screen"] = static_cast<double>(host.Bytes()) / screens;
  state.counters["colours_per_screen"] = static_cast<double>(host.Colours()) / screens;
}
BENCHMARK(MainScreenIntoNullHost);

// The test host keeps a record of every byte, so each screen gets a fresh
// host; TestHostAlone gives the cost of that to subtract.
void MainScreenIntoTestHost(benchmark::State& state) {
  for (auto _ : state) {
    gyr::testing::TestHost host;
    gyr::DrawMainScreen(host);
    benchmark::DoNotOptimize(host.Screen().At(40, 2));
  }
}
BENCHMARK(MainScreenIntoTestHost);

void TestHostAlone(benchmark::State& state) {
  for (auto _ : state) {
    gyr::testing::TestHost host;
    benchmark::DoNotOptimize(host.Screen().At(40, 2));
  }
}
BENCHMARK(TestHostAlone);

}  // namespace

BENCHMARK_MAIN();
