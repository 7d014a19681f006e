#include "bbs/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "bbs/FolderNames.h"
#include "bbs/PathCalls.h"

namespace gyr {

std::string UserDataFolder(const char* xdgDataHome, const char* home) {
  // Only an absolute XDG_DATA_HOME counts, as the XDG rules say.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
    return JoinPath(xdgDataHome, "gyrandor");
  }
  if (home != nullptr && home[0] != '\0') {
    return JoinPath(JoinPath(JoinPath(home, ".local"), "share"), "gyrandor");
  }
  return {};
}

std::optional<std::string> FindSampleData(const std::string& executable,
                                          const std::string& buildDataFolder) {
  if (!executable.empty()) {
    const std::string installed =
        JoinPath(JoinPath(ParentPath(ParentPath(executable)), "share"), "gyrandor");
    if (IsRegularFile(JoinPath(installed, "GYR.INI"))) return installed;
  }
  if (!buildDataFolder.empty() && IsRegularFile(JoinPath(buildDataFolder, "GYR.INI"))) {
    return buildDataFolder;
  }
  return std::nullopt;
}

Result<void> FillDataFolder(const std::string& folder, const std::string& sampleFolder) {
  if (const int made = MakeFolders(folder); made != 0) {
    return Fail("cannot create the folder " + folder + ": " +
                    (made == ENOTDIR && PathExists(folder) ? "not a folder"
                                                           : std::generic_category().message(made)),
                made);
  }
  // Opened as the listing below will open it, for the reason it cannot be.
  const int probe = ::open(sampleFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (probe < 0) {
    const int cause = errno;
    return Fail("cannot read the sample data in " + sampleFolder + ": " +
                    std::generic_category().message(cause),
                cause);
  }
  ::close(probe);
  for (const std::string& name : FolderEntryNames(sampleFolder)) {
    const std::string source = JoinPath(sampleFolder, name);
    if (!IsRegularFile(source)) continue;
    const std::string target = JoinPath(folder, name);
    if (NameTaken(target)) continue;  // the player's own copy stays
    const std::string partial = target + ".part";
    ::unlink(partial.c_str());
    if (!CopyToNewFile(source, partial) || ::rename(partial.c_str(), target.c_str()) != 0) {
      ::unlink(partial.c_str());
      return Fail("cannot copy " + name + " to " + folder);
    }
  }
  return {};
}

Result<std::string> CheckSystemFolder(const std::string& folder) {
  if (!PathExists(folder)) return Fail("the folder " + folder + " does not exist");
  if (!IsFolder(folder)) return Fail(folder + " is not a folder");
  if (access(folder.c_str(), R_OK | X_OK) != 0) {
    return Fail("the folder " + folder + " cannot be read", errno);
  }
  std::string path = folder;
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace gyr
