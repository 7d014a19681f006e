/*
 * Gives the high-score view a second page when a league configuration loads, and otherwise returns
 * false so that the caller does its own waiting. WaitWithLeaguePage owns the key loop: L flips the
 * page and rewrites the prompt, Enter leaves. The league's page is read from the installed table
 * at each turn to it, while the board's page comes from the caller's callback.
 */
#include "door/detail/LeaguePage.h"

#include "host/Host.h"
#include "league/InstalledTable.h"
#include "league/LeagueConfig.h"
#include "term/MainScreen.h"
#include "term/PlainText.h"

namespace gyr {
namespace {

constexpr int kFirstRow = 5;
constexpr int kColumn = 6;
constexpr std::size_t kNameColumns = 37;  // "alias @ board", cut to fit

// Keeps the trailing slash, so "/bbs/GYR.STF" gives "/bbs/"; a bare file name gives the current
// directory.
std::string SystemFolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

void DrawPrompt(Host& host, std::string_view pausePrompt) {
  std::string prompt =
      PlainText(pausePrompt.empty() ? std::string_view("Press [ENTER] to continue") : pausePrompt);
  prompt += std::string(", [") + kLeaguePageKey + "] turns the page";
  host.MoveCursor(1, 24);
  host.SetColour(0x07);
  host.ClearToEol();
  // The text goes in as an argument, so a '%' in the prompt is printed and not taken as a format.
  // The hint needs 20 of the 79 columns, so a prompt over 59 characters cuts into it.
  host.PrintFormatted("%.79s", prompt.c_str());
}

void ClearPrompt(Host& host) {
  host.MoveCursor(1, 24);
  host.SetColour(0x07);
  host.ClearToEol();
}

}  // namespace

void DrawLeaguePage(Host& host, const std::string& systemFolder, const std::string& league) {
  ClearWorkArea(host);
  host.MoveCursor(kColumn, kFirstRow);
  host.PrintFormatted("\x06League %s", PlainText(league).c_str());
  const auto table = league::InstalledTable(systemFolder);
  // A table installed for another league counts as none.
  if (!table || table->league != league || table->places.empty()) {
    host.MoveCursor(kColumn, kFirstRow + 2);
    host.PrintFormatted("\x07No league results have come from the hub yet.");
    return;
  }
  int row = kFirstRow + 1;
  int place = 1;
  for (const league::Place& p : table->places) {
    // Names from other boards are shown as this board's are: plain, cut.
    const std::string name = PlainText(p.alias) + " @ " + PlainText(p.board);
    host.MoveCursor(kColumn, row++);
    host.PrintFormatted("\x04%2d.  \x07%-37.37s \x06%9u", place++, name.c_str(),
                        static_cast<unsigned>(p.score));
  }
  // Changing the constant alone stops the build here, because the format above spells the width
  // out.
  static_assert(kNameColumns == 37);
}

bool WaitWithLeaguePage(Host& host, std::string_view pausePrompt, const std::string& scoreFilePath,
                        const std::function<void()>& drawBoardPage) {
  std::string error;
  bool missing = false;
  const std::string folder = SystemFolderOf(scoreFilePath);
  const auto config = league::LoadLeagueConfig(folder, error, &missing);
  if (!config) return false;  // no league here: the host's own pause, as ever
  bool leaguePage = false;
  DrawPrompt(host, pausePrompt);
  while (true) {
    const int key = host.WaitKey();
    if (key == '\r') break;
    // Adding 32 to 'L' (76) gives 'l' (108).
    if (key != kLeaguePageKey && key != kLeaguePageKey + 32) continue;
    leaguePage = !leaguePage;
    if (leaguePage) {
      DrawLeaguePage(host, folder, config->league);
    } else {
      drawBoardPage();
    }
    DrawPrompt(host, pausePrompt);
  }
  ClearPrompt(host);
  host.MoveCursor(1, 22);
  return true;
}

}  // namespace gyr
