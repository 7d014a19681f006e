// The session's option table (telopt/TelnetOptions.h) as libtelnet wants it.
#pragma once

struct telnet_telopt_t;

namespace gyr {

enum class TelnetSide {
  Door,          // the rows the door keeps
  NameDialogue,  // every row
};

// libtelnet's table, ended as it wants; it lives as long as the program.
const telnet_telopt_t* LibtelnetOptions(TelnetSide side);

}  // namespace gyr
