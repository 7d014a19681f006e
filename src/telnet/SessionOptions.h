// The telnet options a session of this program agrees to, one table for the
// door's socket and the --serve server, so that the door taking over a
// served caller's socket finds the session as the server left it.
#pragma once

#include <array>
#include <span>

#include "telnet/TelnetCodec.h"

namespace gyr {

// What a BBS has normally switched on before it starts a door: the server
// echoes and suppresses go-ahead, and binary is welcome both ways. Listing
// them means that a late or repeated request from the client (DO ECHO after
// the hand-over) is answered the way the BBS answered it, instead of being
// refused, which would turn on the client's local echo. The server also
// welcomes the client's window size and terminal type, which it asks for as
// a caller connects. Every other option is declined.
inline constexpr std::array<TelnetOptionPolicy, 5> kServedOptions = {{
    {telnet::kEcho, true, false},
    {telnet::kSuppressGoAhead, true, true},
    {telnet::kBinary, true, true},
    {telnet::kWindowSize, false, true},
    {telnet::kTerminalType, false, true},
}};

// The door's socket: the first three, since nothing in the door reads a
// window size or a terminal type.
inline constexpr std::span<const TelnetOptionPolicy> kDoorOptions(kServedOptions.data(), 3);

}  // namespace gyr
