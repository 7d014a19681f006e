/*
 * Hands XDG_DATA_HOME and HOME to UserDataFolder; an unset variable arrives as null.
 */
#include <cstdlib>

#include "bbs/DataFolder.h"

namespace gyr {

std::string LocalDataFolder() {
  return UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace gyr
