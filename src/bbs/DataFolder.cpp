#include "bbs/DataFolder.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace gyr {

namespace fs = std::filesystem;

std::string UserDataFolder(const char* xdgDataHome, const char* home) {
  // Only an absolute XDG_DATA_HOME counts, as the XDG rules say.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
    return (fs::path(xdgDataHome) / "gyrandor").generic_string();
  }
  if (home != nullptr && home[0] != '\0') {
    return (fs::path(home) / ".local" / "share" / "gyrandor").generic_string();
  }
  return {};
}

std::optional<std::string> FindSampleData(const std::string& executable,
                                          const std::string& buildDataFolder) {
  std::error_code ec;
  if (!executable.empty()) {
    const fs::path installed =
        fs::path(executable).parent_path().parent_path() / "share" / "gyrandor";
    if (fs::is_regular_file(installed / "GYR.INI", ec)) return installed.generic_string();
  }
  if (!buildDataFolder.empty() && fs::is_regular_file(fs::path(buildDataFolder) / "GYR.INI", ec)) {
    return buildDataFolder;
  }
  return std::nullopt;
}

Result<void> FillDataFolder(const std::string& folder, const std::string& sampleFolder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    return Fail("cannot create the folder " + folder + ": " + (ec ? ec.message() : "not a folder"),
                ec.value());
  }
  fs::directory_iterator entries(sampleFolder, ec);
  if (ec) {
    return Fail("cannot read the sample data in " + sampleFolder + ": " + ec.message(), ec.value());
  }
  for (const fs::directory_entry& entry : entries) {
    if (!entry.is_regular_file(ec)) continue;
    const fs::path target = fs::path(folder) / entry.path().filename();
    if (fs::exists(fs::symlink_status(target, ec))) continue;  // the player's own copy stays
    const fs::path partial = target.string() + ".part";
    fs::remove(partial, ec);
    fs::copy_file(entry.path(), partial, ec);
    if (!ec) fs::rename(partial, target, ec);
    if (ec) {
      fs::remove(partial, ec);
      return Fail("cannot copy " + entry.path().filename().string() + " to " + folder);
    }
  }
  return {};
}

}  // namespace gyr
