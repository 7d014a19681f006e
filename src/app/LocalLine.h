// What a local game needs of the system it runs on: the player's terminal
// (a Linux terminal, the Windows console), the player's account name and
// where the program lies.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "link/Connection.h"

namespace gyr {

struct LocalLine {
  std::unique_ptr<Connection> connection;
  bool utf8 = false;  // the terminal shows UTF-8 and sends it
};

// The terminal of a local game, in the charset --charset chose; without it,
// on Linux the one the locale names or, when it names none, the one the
// terminal answers a probe with; on Windows CP437, which the console is set
// to. Ctrl+C ends the game the way a hang-up does.
LocalLine OpenLocalLine(std::optional<Charset> chosen);

// The name of the account the game runs under, for a player without --name
// when neither USER nor LOGNAME is set; empty when there is none.
std::string LocalAccountName();

// The program's own file, for the sample data installed beside it.
std::string ExecutablePath(const char* argv0);

}  // namespace gyr
