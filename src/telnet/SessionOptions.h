// The session's option table (TelnetOptions.h) as the codec takes it.
#pragma once

#include <span>

#include "telnet/TelnetCodec.h"

namespace gyr {

enum class TelnetSide {
  Door,          // the rows the door keeps
  NameDialogue,  // every row
};

// What a side agrees to when the client asks; it lives as long as the program.
std::span<const TelnetOptionPolicy> SessionPolicies(TelnetSide side);

// What the server asks for as a caller connects, in the table's order: its
// own offers (WILL) and its requests of the client (DO).
void OpenSession(TelnetCodec& codec);

}  // namespace gyr
