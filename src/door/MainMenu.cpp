#include "door/MainMenu.h"

#include <algorithm>

#include "game/GameLoop.h"
#include "host/Host.h"
#include "scores/HighScoreScreen.h"
#include "term/ColourPrint.h"
#include "term/KeyInput.h"
#include "term/MainScreen.h"
#include "visit/Visit.h"

namespace gyr {
namespace {

constexpr int kItems = 3;
constexpr int kMarkerRow = 14;
constexpr int kDescriptionRow = 20;
constexpr const char* kMarker = "@X0E\xFE\xFE";  // ■■
constexpr const char* kNoMarker = "@X0E  ";

// The two cells inside the selection box under each figure of the logo.
void DrawMarker(Visit& visit, const char* text) {
  visit.host.MoveCursor(12 + 19 * visit.menuChoice, kMarkerRow);
  ColourPrint(visit.host, text);
}

void Select(Visit& visit, int choice) {
  DrawMarker(visit, kNoMarker);
  visit.menuChoice = static_cast<std::int16_t>((choice + kItems) % kItems);
  DrawMarker(visit, kMarker);
  ShowMenuDescription(visit);
}

// The game and the high-score screen use the work area; the logo, the
// marker and the description come back when they return.
void Redraw(Visit& visit) {
  ClearWorkArea(visit.host);
  DrawLogo(visit.host);
  DrawMarker(visit, kMarker);
  ShowMenuDescription(visit);
}

void Perform(Visit& visit) {
  switch (visit.menuChoice) {
    case 0:
      PlayGame(visit);
      Redraw(visit);
      break;
    case 1:
      ShowHighScores(visit);
      Redraw(visit);
      break;
    default:
      visit.quitFlag = true;
      break;
  }
}

}  // namespace

void StartMainMenu(Visit& visit) {
  visit.quitFlag = false;
  visit.menuChoice = 0;
  DrawMarker(visit, kMarker);
  ShowMenuDescription(visit);
}

void RunMainMenu(Visit& visit) {
  while (!visit.quitFlag) {
    switch (ReadKey(visit.host, visit.pendingKey)) {
      case '4':
      case KeyLeft:
        Select(visit, visit.menuChoice - 1);
        break;
      case '6':
      case KeyRight:
        Select(visit, visit.menuChoice + 1);
        break;
      case KeyEnter:
        Perform(visit);
        break;
      case KeyEscape:
        visit.quitFlag = true;
        visit.leftByEscape = true;
        break;
      default:
        break;  // every other key leaves the screen as it is
    }
  }
}

void ShowMenuDescription(Visit& visit) {
  Host& host = visit.host;
  const std::string& text = visit.MenuDescriptions[static_cast<std::size_t>(visit.menuChoice)];
  host.MoveCursor(1, kDescriptionRow);
  host.ClearToEol();
  host.MoveCursor(1, kDescriptionRow);
  const int blanks = std::max(0, 37 - static_cast<int>(text.size()) / 2);
  for (int i = 0; i < blanks; ++i) host.PutChar(' ');
  ColourPrint(host, "@X0E\xAE @X0F");  // «
  host.PutString(text);
  ColourPrintLine(host, "@X0E \xAF");  // »
}

}  // namespace gyr
