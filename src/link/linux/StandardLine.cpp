/*
 * Puts the caller on standard input and output, with Ctrl-C as a key.
 */
#include "link/StandardLine.h"

#include <unistd.h>

#include "link/linux/TerminalConnection.h"

namespace gyr {

std::unique_ptr<Connection> OpenStandardLine() {
  return std::make_unique<TerminalConnection>(STDIN_FILENO, STDOUT_FILENO, false);
}

}  // namespace gyr
