#include "bbs/DataFolder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace gyr {

namespace fs = std::filesystem;

std::string UserDataFolder(const char* xdgDataHome, const char* home) {
  // Only an absolute XDG_DATA_HOME counts, as the XDG rules say.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
    return (fs::path(xdgDataHome) / "gyrandor").string();
  }
  if (home != nullptr && home[0] != '\0') {
    return (fs::path(home) / ".local" / "share" / "gyrandor").string();
  }
  return {};
}

std::optional<std::string> FindSampleData(const std::string& executable,
                                          const std::string& buildDataFolder) {
  std::error_code ec;
  if (!executable.empty()) {
    const fs::path installed =
        fs::path(executable).parent_path().parent_path() / "share" / "gyrandor";
    if (fs::is_regular_file(installed / "GYR.INI", ec)) return installed.string();
  }
  if (!buildDataFolder.empty() && fs::is_regular_file(fs::path(buildDataFolder) / "GYR.INI", ec)) {
    return buildDataFolder;
  }
  return std::nullopt;
}

bool FillDataFolder(const std::string& folder, const std::string& sampleFolder,
                    std::string& error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    error = "cannot create the folder " + folder + ": " + (ec ? ec.message() : "not a folder");
    return false;
  }
  fs::directory_iterator entries(sampleFolder, ec);
  if (ec) {
    error = "cannot read the sample data in " + sampleFolder + ": " + ec.message();
    return false;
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
      error = "cannot copy " + entry.path().filename().string() + " to " + folder;
      return false;
    }
  }
  return true;
}

std::optional<std::string> CheckSystemFolder(const std::string& folder, std::string& error) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) {
    error = "the folder " + folder + " does not exist";
    return std::nullopt;
  }
  if (!fs::is_directory(folder, ec)) {
    error = folder + " is not a folder";
    return std::nullopt;
  }
  if (access(folder.c_str(), R_OK | X_OK) != 0) {
    error = "the folder " + folder + " cannot be read";
    return std::nullopt;
  }
  std::string path = folder;
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace gyr
