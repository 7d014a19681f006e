/*
 * Checks that a folder exists and can be listed and entered, then returns its path with a slash at
 * the end.
 */
#include <unistd.h>

#include <cerrno>

#include "bbs/DataFolder.h"
#include "bbs/PathCalls.h"

namespace gyr {

Result<std::string> CheckSystemFolder(const std::string& folder) {
  if (!PathExists(folder)) return Fail("the folder " + folder + " does not exist");
  if (!IsFolder(folder)) return Fail(folder + " is not a folder");
  if (access(folder.c_str(), R_OK | X_OK) != 0) {
    return Fail("the folder " + folder + " cannot be read", errno);
  }
  std::string path = folder;
  // back() needs a character: PathExists has already refused an empty path.
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace gyr
