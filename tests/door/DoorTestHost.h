// A test host that also notes what the screen showed at moments the door
// does not leave on it: the cursor when the title is done, the credit line at
// each pause of its fade.
#pragma once

#include <string>
#include <vector>

#include "support/TestHost.h"

namespace gyr::testing {

class DoorTestHost : public TestHost {
 public:
  struct Snapshot {
    std::uint32_t pause;
    std::vector<Cell> row5;  // columns 1 to 80
  };

  int titleColumn = 0;
  int titleRow = 0;
  std::vector<Snapshot> snapshots;

  void AfterTitle() override {
    titleColumn = Screen().Column();
    titleRow = Screen().Row();
    TestHost::AfterTitle();
  }
  void Pause(std::uint32_t milliseconds) override {
    Snapshot shot{milliseconds, {}};
    for (int column = 1; column <= VirtualScreen::kColumns; ++column) {
      shot.row5.push_back(Screen().At(column, 5));
    }
    snapshots.push_back(std::move(shot));
    TestHost::Pause(milliseconds);
  }
};

}  // namespace gyr::testing
