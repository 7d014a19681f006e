// Everything one visit of a caller keeps: created by DoorMain, passed to the
// parts of the door that need it, gone when the caller leaves.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "visit/GameState.h"
#include "visit/HighScoreTable.h"
#include "visit/PendingKey.h"
#include "visit/Settings.h"

namespace gyr {

class Host;

inline constexpr std::array<std::int16_t, 11> kWheelValues = {400, 1000, 600, 200, 2000, 0,
                                                              700, 500,  100, 900, 300};
inline constexpr int kBankruptSegment = 5;

struct Visit {
  explicit Visit(Host& h) : host(h) {}
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;

  Host& host;
  Settings settings;
  std::array<std::int16_t, 11> WheelValues{};
  std::array<std::string, 3> MenuDescriptions;
  std::string wordFilePath;
  std::string scoreFilePath;
  PendingKey pendingKey;
  HighScoreTable highScores;
  GameState game;
  bool quitFlag = false;
  std::int16_t menuChoice = 0;
  bool leftByEscape = false;  // the caller left the main menu with Esc
  bool endLogged = false;     // the visit's last log line is written
};

}  // namespace gyr
