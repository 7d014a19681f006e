/*
 * Converts the shared option rows into one libtelnet array per side and hands out pointers into
 * them.
 */
#include "link/LibtelnetOptions.h"

// clang-format off
#include <cstddef>  // libtelnet.h uses size_t without including what declares it
#include <libtelnet.h>
// clang-format on

#include <vector>

#include "telopt/TelnetOptions.h"

namespace gyr {
namespace {

std::vector<telnet_telopt_t> Table(TelnetSide side) {
  std::vector<telnet_telopt_t> table;
  for (const TelnetOptionRow& row : kTelnetOptions) {
    // libtelnet declines an option its table lacks, so a skipped row is refused in both
    // directions.
    if (side == TelnetSide::Door && !row.doorKeeps) continue;
    table.push_back({static_cast<short>(row.option),
                     static_cast<unsigned char>(row.weWill ? TELNET_WILL : TELNET_WONT),
                     static_cast<unsigned char>(row.clientMay ? TELNET_DO : TELNET_DONT)});
  }
  // libtelnet is given no count: it reads on until option -1, so this row must stay last.
  table.push_back({-1, 0, 0});
  return table;
}

}  // namespace

const telnet_telopt_t* LibtelnetOptions(TelnetSide side) {
  // Never changed once built, so the pointers from data() stay valid.
  static const std::vector<telnet_telopt_t> door = Table(TelnetSide::Door);
  static const std::vector<telnet_telopt_t> dialogue = Table(TelnetSide::NameDialogue);
  return side == TelnetSide::Door ? door.data() : dialogue.data();
}

}  // namespace gyr
