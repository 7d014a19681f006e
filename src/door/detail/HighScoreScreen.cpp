#include "door/detail/HighScoreScreen.h"

#include "door/detail/LeaguePage.h"
#include "host/Host.h"
#include "scores/HighScoreTable.h"
#include "scores/ScoreRecords.h"
#include "settings/NodeActivity.h"
#include "term/KeyInput.h"
#include "term/MainScreen.h"
#include "term/PlainText.h"

namespace gyr {
namespace {

void DrawPlaces(Host& host, const HighScoreTable& table) {
  for (int place = 1; place <= kHighScorePlaces; ++place) {
    const HighScoreEntry& entry = table.slots[static_cast<std::size_t>(place - 1)];
    // A caller's name is shown, never obeyed: no byte of it reaches another
    // caller's terminal as a control.
    const std::string name = PlainText(EntryName(entry));
    host.MoveCursor(10, place + 4);
    // 0x04, 0x07 and 0x06: the host's colours for place, name and score.
    host.PrintFormatted("\x04%2d.  \x07%-25.25s \x06%9u", place, name.c_str(),
                        static_cast<unsigned>(entry.score));
  }
}

}  // namespace

void ShowHighScores(Host& host, const HighScoreTable& table, std::string_view pausePrompt,
                    const std::string& scoreFilePath) {
  SetActivity(host, "Gyrandor : High scores");
  ClearWorkArea(host);
  DrawPlaces(host, table);
  host.MoveCursor(1, 22);
  // Keys typed while the list was drawn, or left over from the pause, must
  // not reach the main menu.
  FlushKeys(host);
  // With a league, L turns to its page; without one, the host's pause.
  if (!WaitWithLeaguePage(host, pausePrompt, scoreFilePath, [&] {
        ClearWorkArea(host);
        DrawPlaces(host, table);
      })) {
    host.WaitForEnter(pausePrompt);
  }
  FlushKeys(host);
}

}  // namespace gyr
