// The scores folder's league cases: a score file and a league's settings in
// a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "league/LeagueQueue.h"
#include "scores/ScoreTestSupport.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace gyr {

// Gives each test a visit whose score file lies in its own scratch folder. A test wanting a league
// calls WriteLeague() before saving, then reads the outcome with Queued().
class LeagueResultsTest : public ::testing::Test {
 protected:
  void SetUp() override { visit.scoreFilePath = dir.File("GYR.STF"); }

  void WriteLeague() {
    dir.Write("GYRLEAGUE.INI",
              "League = fsx\nBoard = ALPHA\nAddress = 21:1/101\nHub = 21:1/100\n"
              "Outbound = /nonexistent/out\nInbound = /nonexistent/in\n"
              "PrivateKey = /nonexistent/key\n");
  }

  std::vector<league::Result> Queued() {
    std::string reason;
    // ALPHA repeats the Board value from WriteLeague(); change both together.
    auto queue = league::DecodeQueue(dir.Read("GYRLEAGUE.Q"), "ALPHA", reason);
    EXPECT_TRUE(queue) << reason;
    // EXPECT_TRUE does not stop the function, so a failed decode returns an empty list here.
    return queue ? queue->results : std::vector<league::Result>{};
  }

  testing::TempDir dir;
  testing::TestHost host;
  // Built from host, so it must stay declared after it.
  testing::ScoreVisit visit{host};
};

}  // namespace gyr
