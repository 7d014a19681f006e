// Real processes standing in for nodes that save GYR.STF at the same moment,
// and savers killed at any moment.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "scores/HighScores.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreRecords.h"
#include "scores/ScoreTestSupport.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace gyr {
namespace {

// Runs body in a child process; the child ends without running the parent's
// exit handlers.
pid_t Spawn(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  return pid;
}

// The file's ten places when it is a whole, well-formed, sorted table.
::testing::AssertionResult WholeTable(const std::string& bytes) {
  if (bytes.size() != kScoreFileSize) {
    return ::testing::AssertionFailure() << "file of " << bytes.size() << " bytes";
  }
  HighScoreTable table;
  DecodeScoreRecords(bytes, table);
  if (EncodeScoreRecords(table) != bytes)
    return ::testing::AssertionFailure() << "a name lacks its NUL";
  for (std::size_t k = 1; k < kHighScorePlaces; ++k) {
    if (table.slots[k - 1].score < table.slots[k].score) {
      return ::testing::AssertionFailure() << "places " << k << " and " << k + 1 << " out of order";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(ScoreNodes, EveryResultThatBelongsInTheTopTenIsThereAfterNodesSaveTogether) {
  constexpr int kNodes = 8;
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    testing::TempDir dir;
    // Every node loads first, then all are let go at once through the pipe.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> nodes;
    std::vector<std::uint32_t> scores;
    for (int node = 0; node < kNodes; ++node) {
      const std::uint32_t first = 1000u + static_cast<std::uint32_t>(node) * 10u + 1u;
      const std::uint32_t second = 1000u + static_cast<std::uint32_t>(node) * 10u + 2u;
      scores.push_back(first);
      scores.push_back(second);
      nodes.push_back(Spawn([&, node, first, second] {
        ::close(gate[1]);
        testing::TestHost host;
        host.SetSystemPath(dir.Path());
        testing::ScoreVisit visit(host);
        visit.scoreFilePath = dir.File("GYR.STF");
        LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
        char go;
        if (::read(gate[0], &go, 1) < 0) ::_exit(2);
        const std::string name = "Node" + std::to_string(node);
        SubmitScore(visit.highScores, name, first);
        SubmitScore(visit.highScores, name, second);
        SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
      }));
    }
    ::close(gate[0]);
    ::close(gate[1]);  // every reader wakes with end of file
    for (pid_t pid : nodes) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::string bytes = dir.Read("GYR.STF");
    ASSERT_TRUE(WholeTable(bytes));
    HighScoreTable table;
    DecodeScoreRecords(bytes, table);
    std::sort(scores.rbegin(), scores.rend());
    for (std::size_t k = 0; k < kHighScorePlaces; ++k) {
      EXPECT_EQ(table.slots[k].score, scores[k]) << "round " << round << ", place " << k + 1;
    }
  }
}

TEST(ScoreNodes, ASaverKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  testing::TempDir dir;
  std::mt19937 random(2024);
  constexpr int kKills = 150;
  for (int kill = 0; kill < kKills; ++kill) {
    // Two savers at once, so that one may die holding the lock.
    std::vector<pid_t> savers;
    for (int s = 0; s < 2; ++s) {
      const std::uint32_t seed = random();
      savers.push_back(Spawn([&dir, seed] {
        std::uint32_t score = seed % 100000u + 1u;
        for (;;) {
          testing::TestHost host;
          host.SetSystemPath(dir.Path());
          testing::ScoreVisit visit(host);
          visit.scoreFilePath = dir.File("GYR.STF");
          LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
          SubmitScore(visit.highScores, "Saver", score);
          SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
          score = score * 7u % 100000u + 1u;
        }
      }));
    }
    ::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
    for (pid_t pid : savers) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (dir.Exists("GYR.STF")) {
      ASSERT_TRUE(WholeTable(dir.Read("GYR.STF"))) << "after kill " << kill;
    }
  }
  // A lock held by a killed saver went with it: a new visit still saves.
  testing::TestHost host;
  host.SetSystemPath(dir.Path());
  testing::ScoreVisit visit(host);
  visit.scoreFilePath = dir.File("GYR.STF");
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SubmitScore(visit.highScores, "Last", 200000);
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  HighScoreTable table;
  DecodeScoreRecords(dir.Read("GYR.STF"), table);
  EXPECT_EQ(EntryName(table.slots[0]), "Last");
}

}  // namespace
}  // namespace gyr
