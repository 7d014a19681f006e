/*
 * Lets the caller flip between the board's own page and the league's table while waiting for
 * ENTER. WaitWithLeaguePage runs the loop: the page key toggles which page is drawn, the board's
 * through the callback it was given, and the prompt on row 24 is drawn again after each turn.
 * League settings and table are both looked up in the folder that holds the score file.
 */
#include "scores/LeaguePage.h"

#include "host/Host.h"
#include "league/LeagueConfig.h"
#include "league/LeagueSync.h"
#include "term/MainScreen.h"
#include "term/PlainText.h"
#include "visit/Visit.h"

namespace gyr {
namespace {

constexpr int kFirstRow = 5;
constexpr int kColumn = 6;
constexpr std::size_t kNameColumns = 37;  // "alias @ board", cut to fit

std::string SystemFolderOf(const Visit& visit) {
  const std::string& path = visit.ScoreFilePath;
  const auto slash = path.rfind('/');
  // The slash stays on: "/bbs/GYR.STF" gives "/bbs/", and a bare "GYR.STF" gives "./".
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

void DrawPrompt(Visit& visit) {
  Host& host = visit.host;
  const std::string& enter = visit.settings.EnterPEX;
  std::string prompt = PlainText(enter.empty() ? "Press [ENTER] to continue" : enter);
  prompt += std::string(", [") + kLeaguePageKey + "] turns the page";
  host.MoveCursor(1, 24);
  host.SetColour(0x07);
  host.ClearToEol();
  // Cut to 79 characters, since writing in column 80 of the bottom row can make a terminal wrap
  // and scroll.
  host.PrintFormatted("%.79s", prompt.c_str());
}

void ClearPrompt(Host& host) {
  host.MoveCursor(1, 24);
  host.SetColour(0x07);
  host.ClearToEol();
}

}  // namespace

void DrawLeaguePage(Visit& visit, const std::string& league) {
  Host& host = visit.host;
  ClearWorkArea(host);
  host.MoveCursor(kColumn, kFirstRow);
  host.PrintFormatted("\x06League %s", PlainText(league).c_str());
  const auto table = league::InstalledTable(SystemFolderOf(visit));
  // A table left from a different league counts as no results.
  if (!table || table->league != league || table->places.empty()) {
    host.MoveCursor(kColumn, kFirstRow + 2);
    host.PrintFormatted("\x07No league results have come from the hub yet.");
    return;
  }
  int row = kFirstRow + 1;
  int place = 1;
  for (const league::Place& p : table->places) {
    // Names from other boards are shown as this board's are: plain, cut.
    const std::string name = PlainText(p.alias) + " @ " + p.board;
    host.MoveCursor(kColumn, row++);
    host.PrintFormatted("\x04%2d.  \x07%-37.37s \x06%9u", place++, name.c_str(),
                        static_cast<unsigned>(p.score));
  }
  // The format above spells the width out as digits, so changing the constant alone stops the
  // build.
  static_assert(kNameColumns == 37);
}

bool WaitWithLeaguePage(Visit& visit, const std::function<void()>& drawBoardPage) {
  std::string error;
  bool missing = false;
  const auto config = league::LoadLeagueConfig(SystemFolderOf(visit), error, &missing);
  // Nothing has been drawn yet, so on false the caller can still make its own pause.
  if (!config) return false;  // no league here: the host's own pause, as ever
  Host& host = visit.host;
  bool leaguePage = false;
  DrawPrompt(visit);
  while (true) {
    const int key = host.WaitKey();
    if (key == '\r') break;
    // Adding 32 turns an ASCII capital into its small letter, so either case turns the page.
    if (key != kLeaguePageKey && key != kLeaguePageKey + 32) continue;
    leaguePage = !leaguePage;
    if (leaguePage) {
      DrawLeaguePage(visit, config->league);
    } else {
      drawBoardPage();
    }
    DrawPrompt(visit);
  }
  ClearPrompt(host);
  host.MoveCursor(1, 22);
  return true;
}

}  // namespace gyr
