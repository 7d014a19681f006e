// What a game is played with, wired to the test host, with a system
// directory of its own for GYR.WRD.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameState.h"
#include "game/Wheel.h"
#include "host/Lcg.h"
#include "scores/HighScoreTable.h"
#include "settings/Settings.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "support/WheelModel.h"
#include "term/PendingKey.h"

namespace gyr::testing {

// The parts of a visit that a game reads and changes, under the names the
// door's visit gives them.
struct GameVisit {
  explicit GameVisit(Host& h) : host(h) {}
  GameVisit(const GameVisit&) = delete;
  GameVisit& operator=(const GameVisit&) = delete;

  Host& host;
  Settings settings;
  PendingKey pendingKey;
  std::string wordFilePath;
  GameState game;
  HighScoreTable highScores;
};

// Keeps a copy of the screen at every pause and at every question, so that a
// test can see a message or prompt that is blanked again afterwards.
class PauseWatchingHost : public TestHost {
 public:
  void Pause(std::uint32_t milliseconds) override {
    screensAtPauses_.push_back({milliseconds, Screen()});
    TestHost::Pause(milliseconds);
  }
  std::string InputLine(int maxLength, LetterCase letters) override {
    screensAtInputs_.push_back(Screen());
    return TestHost::InputLine(maxLength, letters);
  }
  bool AskYesNo(bool yesByDefault) override {
    screensAtYesNo_.push_back(Screen());
    return TestHost::AskYesNo(yesByDefault);
  }
  struct Shot {
    std::uint32_t milliseconds;
    VirtualScreen screen;
  };
  const std::vector<Shot>& ScreensAtPauses() const { return screensAtPauses_; }
  // The screen at the first pause of that length; fails the test when none.
  const VirtualScreen& ScreenAtPause(std::uint32_t milliseconds) const {
    for (const Shot& shot : screensAtPauses_) {
      if (shot.milliseconds == milliseconds) return shot.screen;
    }
    ADD_FAILURE() << "no pause of " << milliseconds << " ms";
    return Screen();
  }
  // The screens, cursor and colour included, as each line input or yes/no
  // question began.
  const std::vector<VirtualScreen>& ScreensAtInputs() const { return screensAtInputs_; }
  const std::vector<VirtualScreen>& ScreensAtYesNo() const { return screensAtYesNo_; }

 private:
  std::vector<Shot> screensAtPauses_;
  std::vector<VirtualScreen> screensAtInputs_;
  std::vector<VirtualScreen> screensAtYesNo_;
};

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() {
    host.SetSystemPath(dir.Path());
    visit.wordFilePath = dir.File("GYR.WRD");
  }

  void WriteWords(std::string_view bytes) { dir.Write("GYR.WRD", bytes); }

  // Runs a step that ends when the scripted caller hangs up at a prompt.
  template <typename Step>
  void RunUntilHangUp(Step step) {
    EXPECT_THROW(step(), DoorExit);
    EXPECT_EQ(host.CountEvents("hangup"), 1);
  }

  std::string Row(int row, int first = 1, int last = 80) const {
    return host.Screen().Utf8(row, first, last);
  }

  TempDir dir;
  PauseWatchingHost host;
  GameVisit visit{host};
};

// A host and visit of their own for one case of a table, set up like the
// fixture's and sharing its directory.
struct ScratchVisit {
  explicit ScratchVisit(const TempDir& dir) {
    host.SetSystemPath(dir.Path());
    visit.wordFilePath = dir.File("GYR.WRD");
  }
  PauseWatchingHost host;
  GameVisit visit{host};
};

// The first seed from 1 on for which wanted holds of a fresh generator.
inline std::uint32_t FindSeed(const std::function<bool(Lcg&)>& wanted) {
  for (std::uint32_t seed = 1; seed < 1'000'000; ++seed) {
    Lcg lcg(seed);
    if (wanted(lcg)) return seed;
  }
  ADD_FAILURE() << "no seed found";
  return 0;
}

}  // namespace gyr::testing
