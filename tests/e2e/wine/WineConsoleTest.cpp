// A local game of gyrandor.exe in a Wine console: Wine run in a
// pseudo-terminal gives the program a console of that terminal, whose
// screen libvterm renders here. The console turns what the door writes in
// CP437 into the terminal's UTF-8 and the terminal's keys into console key
// events. Wine 8's console redraws the door's ANSI screen on the terminal
// with pieces out of place (escape sequences cut, rows shifted), so the
// screen is not compared cell by cell here: the visit has to start, take
// its keys (cursor keys included) from the console and end cleanly with its
// log written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/PtyTerminal.h"
#include "support/TempDir.h"
#include "wine/WinePaths.h"

namespace gyr::e2e {
namespace {

using testing::WindowsBuild;

TEST(WineConsole, ALocalGameTakesItsKeysFromTheConsoleAndLeavesThroughTheMenu) {
  ASSERT_FALSE(WindowsBuild().empty()) << "GYR_WINDOWS_BUILD must name the Windows build";
  testing::TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(GYR_SOURCE_DIR "/data")) {
    const std::string name = entry.path().filename().string();
    if (name != "GYR.STF" && name != "TOLVAN.ON") {
      std::filesystem::copy_file(entry.path(), dir.File(name));
    }
  }
  PtyTerminal terminal(
      GYR_WINE_RUN,
      {"wine", WindowsBuild() + "/src/gyrandor.exe", "--local", "--path", "Z:" + dir.Path(),
       "--name", "Ada Lovelace", "--node", "1", "--nodes", "2", "--seed", "7", "--fast"},
      Charset::Utf8);
  // The title, then its pause: a fresh Wine prefix takes its time to start.
  ASSERT_TRUE(terminal.WaitUntil([&] { return !terminal.Received().empty(); }, 60s));
  ASSERT_TRUE(terminal.WaitForQuiet(500ms, 20s));
  terminal.Send("\r");
  ASSERT_TRUE(terminal.WaitForText("Play Gyrandor", 20s)) << terminal.Dump();
  terminal.WaitForQuiet(300ms, 5s);

  // The cursor keys come as VT input; a lone Esc the console holds back as
  // the start of a sequence, so the visit leaves through the menu's last item.
  terminal.Send("\x1b[C");
  ASSERT_TRUE(terminal.WaitForText("View the high scores", 10s)) << terminal.Dump();
  terminal.Send("\x1b[C");
  ASSERT_TRUE(terminal.WaitForText("Leave Gyrandor", 10s)) << terminal.Dump();
  terminal.Send("\r");
  const auto status = terminal.WaitForExit(20s);
  ASSERT_TRUE(status) << terminal.Dump();
  EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
  const std::string log = dir.Read("GYR.LOG");
  EXPECT_NE(log.find("Gyrandor host: \"Ada Lovelace\" enters on node 1 by this terminal, cp437"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("hung up"), std::string::npos) << log;
}

}  // namespace
}  // namespace gyr::e2e
