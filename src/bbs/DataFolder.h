// Where the game's files live: the system directory of a door, or a folder
// of the player's own for a local game, filled from the sample data shipped
// with the program.
#pragma once

#include <optional>
#include <string>

#include "base/Result.h"

namespace gyr {

// The folder a local game plays in: $XDG_DATA_HOME/gyrandor, else
// $HOME/.local/share/gyrandor. Empty when neither variable is usable.
std::string UserDataFolder(const char* xdgDataHome, const char* home);

// The folder a local game of this user plays in: on Linux UserDataFolder of
// $XDG_DATA_HOME and $HOME, on Windows Gyrandor in the user's local
// application data (LocalAppData), with '/' between the names. Empty when
// there is none.
std::string LocalDataFolder();

// The sample data: ../share/gyrandor next to the executable when installed,
// else the folder the build names. Nothing when neither holds GYR.INI.
std::optional<std::string> FindSampleData(const std::string& executable,
                                          const std::string& buildDataFolder);

// Creates folder when missing and copies into it every file of sampleFolder
// it does not have yet; files already there are never touched. Each copy is
// written under a temporary name first, so an interrupted copy leaves no
// half file behind.
Result<void> FillDataFolder(const std::string& folder, const std::string& sampleFolder);

// Checks that folder exists and is a readable directory; the result ends
// with '/', ready to be a system path.
Result<std::string> CheckSystemFolder(const std::string& folder);

}  // namespace gyr
