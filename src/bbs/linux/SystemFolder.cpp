#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "bbs/DataFolder.h"

namespace gyr {

namespace fs = std::filesystem;

Result<std::string> CheckSystemFolder(const std::string& folder) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) return Fail("the folder " + folder + " does not exist");
  if (!fs::is_directory(folder, ec)) return Fail(folder + " is not a folder");
  if (access(folder.c_str(), R_OK | X_OK) != 0) {
    return Fail("the folder " + folder + " cannot be read", errno);
  }
  std::string path = folder;
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace gyr
