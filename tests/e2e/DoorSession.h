// One local visit of the real gyrandor binary: a system directory of its
// own (the sample data, with files of a test's choosing laid over it), the
// program started on it in a pseudo-terminal, and the steps every visit goes
// through.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/PtyTerminal.h"
#include "game/Wheel.h"
#include "support/ScreenFixture.h"
#include "support/TempDir.h"

namespace gyr::e2e {

const char* CharsetName(Charset charset);

struct DoorOptions {
  Charset charset = Charset::Utf8;
  std::uint32_t seed = 7;
  std::string name = "Ada Lovelace";
  int node = 1;
  int nodes = 2;
  bool fast = true;  // --fast: the door's pauses take no time
  // No --charset and no locale variables, as on a bare machine: the game has
  // to ask the terminal what it shows.
  bool bareLocale = false;
  int idleSeconds = 0;  // --idle when above 0
  // Files written into the system directory after the sample data is
  // copied, and sample files left out.
  std::map<std::string, std::string> files;
  std::vector<std::string> removed;
};

// The sample data as it is.
DoorOptions SampleOptions(Charset charset);

// A system directory whose one puzzle is known: category TEST, puzzle
// "GOOD +MORNING" (solved by "GOOD MORNING"), vowels at 100 points, the
// letters-played line on, no bell, short comments, no high-score file, and
// an EnterPEX prompt to wait for. Its seed is kPayingSeed.
inline constexpr std::uint32_t kPayingSeed = 7;  // the first spin stops on a paying segment
DoorOptions KnownPuzzleOptions(Charset charset);
inline constexpr const char* kPausePrompt = "Hit ENTER to play";
inline constexpr const char* kKeyRight = "\x1b[C";
inline constexpr const char* kKeyLeft = "\x1b[D";

class DoorSession {
 public:
  explicit DoorSession(DoorOptions options);

  // Starts gyrandor --local on the system directory.
  PtyTerminal& Start();
  PtyTerminal& Terminal() { return *terminal_; }
  const testing::TempDir& SystemDir() const { return dir_; }

  // Waits for the pause after the title and answers it with Enter; true once
  // the main menu shows its first description. The pause's prompt is the
  // EnterPEX setting; when that is empty the host's own prompt stands there,
  // so then the harness waits for the output to go quiet instead.
  bool PassTitle();

  // The column of the main menu's marker on row 14 (12, 31 or 50), 0 if
  // none shows, -1 if more than one does.
  int MenuMarker() const;

  // The wheel segment under the pointer (the '■' in column 66), or -1.
  int WheelPointer() const;

  // Enter at the main menu's first item; true once the game menu shows.
  bool StartGame();

  // A screen comparison against a fixture, blanks by background only, with
  // the rendered screen added when anything differs.
  std::string Compare(const testing::ScreenFixture& expected) const;

 private:
  DoorOptions options_;
  testing::TempDir dir_;
  std::unique_ptr<PtyTerminal> terminal_;
};

// A fixture of the unit tests, by its path under tests/.
testing::ScreenFixture Fixture(const std::string& relative);
// The main screen as the menu starts: the frame, the logo and the first item.
testing::ScreenFixture MainMenuAtStart();

}  // namespace gyr::e2e
