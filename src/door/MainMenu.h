// The main menu: play, high scores, leave, chosen with a marker on row 14.
#pragma once

#include <cstdint>

namespace gyr {

class Host;
struct Visit;

// Where the main menu stands.
struct MainMenuState {
  std::int16_t choice = 0;    // the selected item, 0 to 2
  bool quit = false;          // the caller chose to leave
  bool leftByEscape = false;  // ... with Esc
};

// Item 0 selected, its marker and description drawn, quit cleared.
void StartMainMenu(Host& host, MainMenuState& menu);
// Reads keys and runs the items until the caller leaves (item 2 or Esc); the
// items play games and show the high scores of the visit.
void RunMainMenu(Visit& visit);
// Row 20: the description of item choice, centred on column 40.
void ShowMenuDescription(Host& host, std::int16_t choice);

}  // namespace gyr
