// A league hub's day at scale: 500 member boards, 1,000 results a day each,
// sent as one packet a board a day (the worst case for one run; boards that
// sync more often send smaller packets). Measured: the size of a packet and
// of the table, the in-memory merge (read, verify, apply) of a day's 500
// packets, and the whole --league-hub run on them from a scratch inbound
// (files read, packets verified and deleted, state saved, 500 tables signed
// and attached).
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "league/Ed25519.h"
#include "league/HubMerge.h"
#include "league/LeagueConfig.h"
#include "league/LeagueFiles.h"
#include "league/LeagueFormat.h"
#include "league/LeagueSync.h"
#include "support/TempDir.h"

namespace {

namespace league = gyr::league;

constexpr int kBoards = 500;
constexpr int kResultsPerDay = 1000;

// keys[b] and packets[b] belong to the same board b. Both benchmarks pair them by that index, so
// the two vectors must grow together.
struct Day {
  std::vector<league::KeyPair> keys;
  std::vector<std::string> packets;  // signed files
  std::size_t bytes = 0;
};

std::string BoardName(int b) { return "BOARD" + std::to_string(b); }

// Built on the first call and shared afterwards. Both benchmarks call it before their timing
// loops, so generating keys and signing 500 packets is not measured.
const Day& MakeDay() {
  static const Day day = [] {
    Day d;
    std::mt19937 random(42);
    std::string error;
    for (int b = 0; b < kBoards; ++b) {
      d.keys.push_back(*league::GenerateKeyPair(error));
      league::Packet packet{"bench", BoardName(b), 1, {}};
      for (int r = 1; r <= kResultsPerDay; ++r) {
        // A braced list is evaluated left to right, so the three draws come in a fixed order and
        // seed 42 gives the same results each run. The player number and the name number are
        // separate draws, so one player can appear under several names.
        packet.results.push_back({BoardName(b), static_cast<std::uint64_t>(r),
                                  static_cast<std::uint32_t>(random() % 20000),
                                  1'800'000'000 + r * 80, "player" + std::to_string(random() % 300),
                                  "Player Name " + std::to_string(random() % 300)});
      }
      // The signature covers these exact bytes, so the same string must go to both Sign and
      // SignedFile.
      const std::string body = league::PacketBody(packet);
      d.packets.push_back(league::SignedFile(body, *league::Sign(body, d.keys.back(), error)));
      d.bytes += d.packets.back().size();
    }
    return d;
  }();
  return day;
}

void BM_MergeDay(benchmark::State& state) {
  const Day& day = MakeDay();
  for (auto _ : state) {
    // Each iteration needs an empty state: a packet that has already been applied adds nothing the
    // second time, and later rounds would measure less work.
    league::HubState hub;
    hub.league = "bench";
    for (int b = 0; b < kBoards; ++b) {
      const auto parts = league::SplitSigned(day.packets[static_cast<std::size_t>(b)]);
      std::string reason;
      const auto packet = league::ParsePacketBody(parts->body, reason);
      if (!league::Verify(parts->body, parts->signature,
                          day.keys[static_cast<std::size_t>(b)].publicKey)) {
        state.SkipWithError("a packet did not verify");
      }
      std::size_t applied = 0;
      league::ApplyPacket(hub, *packet, applied);
    }
    benchmark::DoNotOptimize(hub.places.data());
    // Building and encoding the table happens inside the loop, so it is part of the measured time.
    // The counter is assigned, not summed, and ends up with the last iteration's size.
    state.counters["table_bytes"] =
        static_cast<double>(league::TableBody(league::BuildTable(hub, 1, 0)).size() + 139);
  }
  state.counters["packet_bytes"] = static_cast<double>(day.bytes) / kBoards;
  state.counters["day_bytes"] = static_cast<double>(day.bytes);
  // The library multiplies this by the iterations and divides by the time: 500 * 1000 results in a
  // merge of 0.5 s show as 1,000,000 per second.
  state.counters["results"] = benchmark::Counter(static_cast<double>(kBoards) * kResultsPerDay,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MergeDay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_HubRunDay(benchmark::State& state) {
  const Day& day = MakeDay();
  std::string error;
  const league::KeyPair hubKey = *league::GenerateKeyPair(error);
  for (auto _ : state) {
    // A fresh folder for each iteration, because the run uses up its inbound packets and saves
    // state that the next run would find.
    gyr::testing::TempDir dir;
    for (const char* f : {"sys", "in", "out", "hub", "keys"}) ::mkdir(dir.File(f).c_str(), 0700);
    league::WriteKeyFile(dir.File("keys/hub.key"), "", hubKey, error);
    std::string ini =
        "League = bench\nBoard = HUB\nAddress = 1:1/1\nHub = 1:1/1\nOutbound = " + dir.File("out") +
        "\nInbound = " + dir.File("in") + "\nPrivateKey = " + dir.File("keys/hub.key") +
        "\nHubFolder = " + dir.File("hub") + "\n";
    for (int b = 0; b < kBoards; ++b) {
      // The public key listed here must be the partner of the one that signed packet b. Addresses
      // count from 1, so BOARD0 gets 1:2/1 and BOARD499 gets 1:2/500.
      ini += "Member = " + BoardName(b) + " 1:2/" + std::to_string(b + 1) + " " +
             league::ToHex(day.keys[static_cast<std::size_t>(b)].publicKey) + "\n";
      dir.Write("in/" + BoardName(b) + "-0000000001.glp", day.packets[static_cast<std::size_t>(b)]);
    }
    dir.Write("sys/GYRLEAGUE.INI", ini);
    const auto config = league::LoadLeagueConfig(dir.File("sys"), error);
    // The clock covers RunHub alone: writing the files and loading the configuration come before
    // it, and the folder is removed after it stops.
    const auto start = std::chrono::steady_clock::now();
    const int status = league::RunHub(*config, [](const std::string&) {}, {});
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != 0) state.SkipWithError("the hub's run failed");
  }
}
// UseManualTime reports the seconds given to SetIterationTime. The fixed count of three also
// bounds the untimed setup, which writes 500 packet files per iteration.
BENCHMARK(BM_HubRunDay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
