// The ANSI encoder per screen: the main screen and its logo, as the door
// draws them after the title, turned into terminal bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "ansi/AnsiEncoder.h"
#include "realhost/RealHost.h"
#include "support/TempDir.h"
#include "term/MainScreen.h"

namespace {

// The operations of one main screen and logo, recorded once.
std::vector<gyr::bench::ScreenOp> RecordMainScreen(const std::string& systemPath) {
  gyr::bench::RecordingHost recorder;
  recorder.Variables().systemPath = systemPath;
  gyr::DrawMainScreen(recorder);
  gyr::DrawLogo(recorder);
  return recorder.Ops();
}

// The encoder on its own: every screen starts with a clear, so one encoder
// serves all iterations, as it serves a whole visit.
void EncoderReplay(benchmark::State& state, const std::vector<gyr::bench::ScreenOp>& ops) {
  gyr::AnsiEncoder encoder(state.range(0) != 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    gyr::bench::Replay(ops, encoder);
    const std::string out = encoder.Take();
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_screen"] = static_cast<double>(bytes);
  state.counters["ops_per_screen"] = static_cast<double>(ops.size());
}

// The whole path of the real host: door code, colour codes, encoder and one
// write per screen into a connection that drops the bytes. DrawLogo also
// rewrites the node's activity record, a small file write per screen.
void RealHostMainScreen(benchmark::State& state, const std::string& systemPath) {
  auto connection = std::make_unique<gyr::bench::DiscardConnection>();
  const gyr::bench::DiscardConnection& sink = *connection;
  gyr::RealHostOptions options;
  options.utf8 = state.range(0) != 0;
  options.fast = true;
  options.idleSeconds = 0;
  options.logPath = systemPath + "GYR.LOG";
  gyr::RealHost host(std::move(connection), options);
  host.Variables().systemPath = systemPath;
  for (auto _ : state) {
    gyr::DrawMainScreen(host);
    gyr::DrawLogo(host);
    host.AfterTitle();  // sends what the screen produced
  }
  const auto screens = static_cast<double>(state.iterations());
  state.counters["bytes_per_screen"] = static_cast<double>(sink.Bytes()) / screens;
  state.counters["writes_per_screen"] = static_cast<double>(sink.Writes()) / screens;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const gyr::testing::TempDir dir;
  const auto ops = RecordMainScreen(dir.Path());

  // Argument: 0 CP437 bytes, 1 UTF-8.
  benchmark::RegisterBenchmark("AnsiEncoder/main_screen_and_logo", EncoderReplay, ops)
      ->ArgName("utf8")
      ->Arg(0)
      ->Arg(1)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RealHost/main_screen_and_logo", RealHostMainScreen, dir.Path())
      ->ArgName("utf8")
      ->Arg(0)
      ->Arg(1)
      ->Unit(benchmark::kMicrosecond);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
