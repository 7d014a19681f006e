// The main menu: play, high scores, leave, chosen with a marker on row 14.
#pragma once

namespace gyr {

struct Visit;

// Item 0 selected, its marker and description drawn, quitFlag cleared.
void StartMainMenu(Visit& visit);
// Reads keys and runs the items until the caller leaves (item 2 or Esc).
void RunMainMenu(Visit& visit);
// Row 20: the selected item's description, centred on column 40.
void ShowMenuDescription(Visit& visit);

}  // namespace gyr
