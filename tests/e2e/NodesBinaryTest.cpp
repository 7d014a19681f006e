// Sixteen real gyrandor processes on one system directory, each playing its
// own game to its own score and all leaving at the same moment: the saves
// meet, and the high-score file must come out holding the best ten of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BinaryRun.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

using namespace std::chrono_literals;
using testing::BinaryRun;
using testing::ScorePlace;
using testing::Wire;

constexpr int kNodes = 16;
constexpr std::string_view kConsonants = "THRB";  // T, H and R are there twice

struct Player {
  std::string name;
  std::uint32_t seed = 0;
  std::uint32_t score = 0;
  std::unique_ptr<BinaryRun> run;
};

// Seeds whose round pays without a bankrupt, each to a score no other has.
std::vector<Player> ChoosePlayers() {
  std::vector<Player> players;
  std::set<std::uint32_t> scores;
  for (std::uint32_t seed = 1; static_cast<int>(players.size()) < kNodes; ++seed) {
    const auto plan = testing::PlanGame(seed, testing::kPuzzle, kConsonants);
    if (plan.bankrupt || plan.score == 0 || !scores.insert(plan.score).second) continue;
    Player player;
    player.name = std::string("P").append(std::to_string(players.size() + 1));
    player.seed = seed;
    player.score = plan.score;
    players.push_back(std::move(player));
  }
  return players;
}

TEST(NodesBinary, SixteenNodesLeavingTogetherKeepTheBestTenScores) {
  testing::TempDir shared;
  shared.Write("GYR.INI", testing::kSettingsFile);
  shared.Write("GYR.WRD", testing::PuzzleFile());

  std::vector<Player> players = ChoosePlayers();
  for (int k = 0; k < kNodes; ++k) {
    Player& player = players[static_cast<std::size_t>(k)];
    testing::BinaryRunOptions options;
    options.arguments = {"--local",
                         "--path",
                         shared.Path(),
                         "--name",
                         player.name,
                         "--node",
                         std::to_string(k + 1),
                         "--nodes",
                         std::to_string(kNodes),
                         "--fast",
                         "--charset",
                         "cp437",
                         "--seed",
                         std::to_string(player.seed)};
    options.directory = shared.Path();
    player.run = std::make_unique<BinaryRun>(options);
    ASSERT_TRUE(player.run->Started());
  }

  // Each plays its game and is held at the main menu with its result in
  // memory only: nothing has been saved yet.
  for (Player& player : players) {
    SCOPED_TRACE(player.name);
    Wire wire{player.run->Input(), player.run->Output()};
    ASSERT_TRUE(player.run->Output().WaitFor(testing::kAtPause, 10s))
        << player.run->Errors().Data();
    ASSERT_TRUE(wire.Step("\r", testing::kAtMenu));
    ASSERT_EQ(testing::PlayToQuestion(wire, kConsonants), "");
    ASSERT_TRUE(wire.Step("N", testing::kAtMenu));
  }
  EXPECT_FALSE(shared.Exists("GYR.STF")) << "a node saved before it left";

  // All leave at once.
  for (Player& player : players) ASSERT_TRUE(player.run->Send("\x1b"));
  for (Player& player : players) {
    SCOPED_TRACE(player.name);
    const auto status = player.run->Wait(10s);
    EXPECT_TRUE(testing::ExitedWith(status, 0))
        << testing::DescribeStatus(status) << player.run->Errors().Data();
  }

  std::vector<ScorePlace> expected;
  for (const Player& player : players) expected.push_back({player.name, player.score, true});
  std::sort(expected.begin(), expected.end(),
            [](const ScorePlace& a, const ScorePlace& b) { return a.score > b.score; });
  expected.resize(10);

  const std::string file = shared.Read("GYR.STF");
  ASSERT_EQ(file.size(), 300u);
  const auto places = testing::DecodeScoreFile(file);
  ASSERT_EQ(places.size(), 10u);
  for (std::size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE("place " + std::to_string(i + 1));
    EXPECT_TRUE(places[i].terminated);
    EXPECT_EQ(places[i], expected[i]) << places[i].name << " " << places[i].score << " instead of "
                                      << expected[i].name << " " << expected[i].score;
  }

  const std::string activity = shared.Read("TOLVAN.ON");
  EXPECT_EQ(activity.size(), static_cast<std::size_t>(kNodes) * 31);
  EXPECT_EQ(activity.find_first_not_of('\0'), std::string::npos);
}

// Two callers on two nodes who start at the same moment, in the same
// second of the clock, get games of their own; with --seed both play the
// same game, whatever their nodes.
TEST(NodesBinary, TwoNodesStartedTogetherDrawTheirOwnPuzzles) {
  testing::TempDir shared;
  shared.Write("GYR.INI", testing::kSettingsFile);
  std::string words;
  constexpr int kPairs = 32000;  // a shared puzzle by chance: 1 in 32000
  for (int pair = 0; pair < kPairs; ++pair) words += "Cat" + std::to_string(pair) + "Z\r\nABC\r\n";
  shared.Write("GYR.WRD", words);

  // The category of each node's first puzzle.
  const auto firstCategories = [&](const std::vector<std::string>& extra) {
    std::vector<std::unique_ptr<BinaryRun>> runs;
    for (int node = 1; node <= 2; ++node) {
      testing::BinaryRunOptions options;
      options.arguments = {"--local",
                           "--path",
                           shared.Path(),
                           "--name",
                           std::string("P").append(std::to_string(node)),
                           "--node",
                           std::to_string(node),
                           "--nodes",
                           "2",
                           "--fast",
                           "--charset",
                           "cp437"};
      options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
      options.directory = shared.Path();
      runs.push_back(std::make_unique<BinaryRun>(options));
    }
    std::vector<std::string> categories;
    for (auto& run : runs) {
      Wire wire{run->Input(), run->Output()};
      EXPECT_TRUE(run->Output().WaitFor(testing::kAtPause, 10s)) << run->Errors().Data();
      EXPECT_TRUE(wire.Step("\r", testing::kAtMenu));
      const std::size_t mark = run->Output().Mark();
      EXPECT_TRUE(wire.Step("\r", testing::kAtGameMenu));
      const std::string shown = run->Output().Data().substr(mark);
      const auto at = shown.find("Cat");
      const auto end = shown.find('Z', at);
      categories.push_back(at == std::string::npos || end == std::string::npos
                               ? "none"
                               : shown.substr(at, end - at));
      run->Send("4\r\x1b");  // stop the game, leave
    }
    for (auto& run : runs) EXPECT_TRUE(testing::ExitedWith(run->Wait(10s), 0));
    return categories;
  };

  const auto mixed = firstCategories({});
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_NE(mixed[0], "none");
  EXPECT_NE(mixed[0], mixed[1]) << "both nodes drew " << mixed[0];

  const auto seeded = firstCategories({"--seed", "9"});
  ASSERT_EQ(seeded.size(), 2u);
  EXPECT_NE(seeded[0], "none");
  EXPECT_EQ(seeded[0], seeded[1]);
}

}  // namespace
}  // namespace gyr
