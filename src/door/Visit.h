// Everything one visit of a caller keeps: created by DoorMain, passed to the
// parts of the door that need it, gone when the caller leaves.
#pragma once

#include <string>

#include "bbs/NodeHold.h"
#include "door/MainMenu.h"
#include "game/GameState.h"
#include "scores/HighScoreTable.h"
#include "settings/Settings.h"
#include "term/PendingKey.h"

namespace gyr {

class Host;

struct Visit {
  explicit Visit(Host& h) : host(h) {}
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;

  Host& host;
  Settings settings;
  std::string wordFilePath;
  std::string scoreFilePath;
  PendingKey pendingKey;
  HighScoreTable highScores;
  GameState game;
  MainMenuState menu;
  bool endLogged = false;  // the visit's last log line is written
  NodeHold nodeHold;       // this visit's claim on its node (see LeaveNode)
};

}  // namespace gyr
