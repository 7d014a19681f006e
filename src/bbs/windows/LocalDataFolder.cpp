#include <windows.h>
// shlobj.h and knownfolders.h need the types of windows.h.
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>

#include "bbs/DataFolder.h"

namespace gyr {

// Per user and per machine (not roaming): a player's games stay on the
// machine they were played on.
std::string LocalDataFolder() {
  PWSTR folder = nullptr;
  std::string path;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) {
    path = (std::filesystem::path(folder) / "Gyrandor").generic_string();
  }
  ::CoTaskMemFree(folder);
  return path;
}

}  // namespace gyr
