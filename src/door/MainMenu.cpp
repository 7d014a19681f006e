/*
 * Runs the menu between games: keys move a marker among three items, and Enter runs the chosen
 * one. The loop and its helpers share the visit's MainMenuState, and the loop ends once quit is
 * set, by the third item or by Esc. StartMainMenu has to come first, since the loop draws nothing
 * until a key arrives.
 */
#include "door/MainMenu.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "door/Visit.h"
#include "door/detail/HighScoreScreen.h"
#include "game/GameLoop.h"
#include "host/Host.h"
#include "term/ColourPrint.h"
#include "term/KeyInput.h"
#include "term/MainScreen.h"

namespace gyr {
namespace {

// A fourth item would also need a case in Perform, where a choice without one leaves the door.
constexpr int kItems = 3;
constexpr int kMarkerRow = 14;
constexpr int kDescriptionRow = 20;
constexpr const char* kMarker = "@X0E\xFE\xFE";  // ■■
constexpr const char* kNoMarker = "@X0E  ";

constexpr std::array<std::string_view, kItems> kDescriptions = {
    "Play Gyrandor", "View the high scores", "Leave Gyrandor, go back to the BBS"};

// The two cells inside the selection box under each figure of the logo.
void DrawMarker(Host& host, std::int16_t choice, const char* text) {
  // Items 0, 1 and 2 put the marker at columns 12, 31 and 50.
  host.MoveCursor(12 + 19 * choice, kMarkerRow);
  ColourPrint(host, text);
}

void Select(Host& host, MainMenuState& menu, int choice) {
  DrawMarker(host, menu.choice, kNoMarker);
  // Adding kItems keeps the remainder from going negative: left from item 0 gives (-1 + 3) % 3 =
  // 2, and right from item 2 gives 0. The old marker is wiped before this, while choice still
  // tells its column.
  menu.choice = static_cast<std::int16_t>((choice + kItems) % kItems);
  DrawMarker(host, menu.choice, kMarker);
  ShowMenuDescription(host, menu.choice);
}

// The game and the high-score screen use the work area; the logo, the
// marker and the description come back when they return.
void Redraw(Host& host, const MainMenuState& menu) {
  ClearWorkArea(host);
  DrawLogo(host);
  DrawMarker(host, menu.choice, kMarker);
  ShowMenuDescription(host, menu.choice);
}

void Perform(Visit& visit) {
  switch (visit.menu.choice) {
    case 0:
      PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
               visit.highScores);
      Redraw(visit.host, visit.menu);
      break;
    case 1:
      ShowHighScores(visit.host, visit.highScores, visit.settings.enterPex, visit.scoreFilePath);
      Redraw(visit.host, visit.menu);
      break;
    default:
      // leftByEscape stays unset here, which makes DoorMain log "menu" and not "Esc".
      visit.menu.quit = true;
      break;
  }
}

}  // namespace

void StartMainMenu(Host& host, MainMenuState& menu) {
  menu.quit = false;
  menu.choice = 0;
  DrawMarker(host, menu.choice, kMarker);
  ShowMenuDescription(host, menu.choice);
}

void RunMainMenu(Visit& visit) {
  MainMenuState& menu = visit.menu;
  while (!menu.quit) {
    switch (ReadKey(visit.host, visit.pendingKey)) {
      case '4':
      case KeyLeft:
        Select(visit.host, menu, menu.choice - 1);
        break;
      case '6':
      case KeyRight:
        Select(visit.host, menu, menu.choice + 1);
        break;
      case KeyEnter:
        Perform(visit);
        break;
      case KeyEscape:
        menu.quit = true;
        menu.leftByEscape = true;
        break;
      default:
        break;  // every other key leaves the screen as it is
    }
  }
}

void ShowMenuDescription(Host& host, std::int16_t choice) {
  const std::string_view text = kDescriptions[static_cast<std::size_t>(choice)];
  host.MoveCursor(1, kDescriptionRow);
  host.ClearToEol();
  host.MoveCursor(1, kDescriptionRow);
  // The opening mark and its space fill two columns, so "Play Gyrandor" (13 characters) gets 37 -
  // 6 = 31 blanks and stands on columns 34 to 46, centred on 40.
  const int blanks = std::max(0, 37 - static_cast<int>(text.size()) / 2);
  for (int i = 0; i < blanks; ++i) host.PutChar(' ');
  ColourPrint(host, "@X0E\xAE @X0F");  // «
  host.PutString(text);
  ColourPrintLine(host, "@X0E \xAF");  // »
}

}  // namespace gyr
