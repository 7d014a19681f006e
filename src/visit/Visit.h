// Everything one visit of a caller keeps: created by DoorMain, passed to the
// parts of the door that need it, gone when the caller leaves.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bbs/NodeHold.h"
#include "visit/GameState.h"
#include "visit/HighScoreTable.h"
#include "visit/PendingKey.h"
#include "visit/Settings.h"

namespace gyr {

class Host;

inline constexpr std::array<std::int16_t, 11> kWheelValues = {400, 1000, 600, 200, 2000, 0,
                                                              700, 500,  100, 900, 300};
inline constexpr int kBankruptSegment = 5;

// Members in PascalCase (WheelValues, WordFilePath, QuitFlag, ...) carry the
// door's fixed names for its shared state, as do the routines that use them;
// the members in camelCase are the code's own.
struct Visit {
  explicit Visit(Host& h) : host(h) {}
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;

  Host& host;
  Settings settings;
  std::array<std::int16_t, 11> WheelValues{};
  std::array<std::string, 3> MenuDescriptions;
  std::string WordFilePath;
  std::string ScoreFilePath;
  PendingKey pendingKey;
  HighScoreTable highScores;
  GameState game;
  bool QuitFlag = false;
  std::int16_t MenuChoice = 0;
  bool leftByEscape = false;  // the caller left the main menu with Esc
  bool endLogged = false;     // the visit's last log line is written
  NodeHold nodeHold;          // this visit's claim on its node (see LeaveNode)
};

}  // namespace gyr
