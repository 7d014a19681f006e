/*
 * Works out which folder a local game plays in, finds the sample data, and copies what is missing
 * from the one to the other. The two lookups answer with an empty string or nullopt when they find
 * nothing; only the copying changes the disk, and it gives a reason when it fails.
 */
#include "bbs/DataFolder.h"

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
    // Two steps up from the program, then down: /usr/bin/gyrandor leads to /usr/share/gyrandor.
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
  if (const int cause = FolderReadError(sampleFolder); cause != 0) {
    return Fail("cannot read the sample data in " + sampleFolder + ": " +
                    std::generic_category().message(cause),
                cause);
  }
  for (const std::string& name : FolderEntryNames(sampleFolder)) {
    const std::string source = JoinPath(sampleFolder, name);
    if (!IsRegularFile(source)) continue;
    const std::string target = JoinPath(folder, name);
    if (NameTaken(target)) continue;  // the player's own copy stays
    const std::string partial = target + ".part";
    // Clears what an interrupted run may have left under the temporary name.
    RemoveFile(partial);
    // The final name appears only once the copy is whole. A file cut short under that name would
    // count as the player's own on the next run and never be replaced.
    if (!CopyToNewFile(source, partial) || !RenameFile(partial, target)) {
      RemoveFile(partial);
      return Fail("cannot copy " + name + " to " + folder);
    }
  }
  return {};
}

}  // namespace gyr
