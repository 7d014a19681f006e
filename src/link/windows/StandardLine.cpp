/*
 * Makes the standard line a ConsoleConnection with both constructor flags off.
 */
#include "link/StandardLine.h"

#include "link/windows/ConsoleConnection.h"

namespace gyr {

std::unique_ptr<Connection> OpenStandardLine() {
  return std::make_unique<ConsoleConnection>(false, false);
}

}  // namespace gyr
