// The telnet options of a caller's session, in one table: what the server
// asks for when a caller connects, and what each side agrees to when the
// client asks. The server's name dialogue and the door that takes the
// socket over answer from the same rows, so the door finds the session as
// the server left it. Codes as the telnet RFCs number them; no telnet
// library's types: the codec takes it through SessionOptions.h.
#pragma once

#include <cstdint>

namespace gyr {

enum class TelnetOption : std::uint8_t {
  Binary = 0,           // RFC 856
  Echo = 1,             // RFC 857
  SuppressGoAhead = 3,  // RFC 858
  TerminalType = 24,    // RFC 1091
  WindowSize = 31,      // RFC 1073 (NAWS)
};

struct TelnetOptionRow {
  TelnetOption option;
  bool weWill;     // we agree to do it on our side (WILL); else WONT
  bool clientMay;  // the client may do it on its side (DO); else DONT
  bool offer;      // the server offers it at the start (WILL)
  bool request;    // the server asks the client for it at the start (DO)
  bool doorKeeps;  // the door answers it too; else the name dialogue alone
};

// Character mode: the server echoes and nobody waits for a go-ahead; binary
// is welcome both ways; the window size and the terminal type are welcome
// from the client while it names itself (the door has no use for them, and
// declines a late offer). Every other option is declined.
inline constexpr TelnetOptionRow kTelnetOptions[] = {
    {TelnetOption::Echo, true, false, true, false, true},
    {TelnetOption::SuppressGoAhead, true, true, true, true, true},
    {TelnetOption::Binary, true, true, false, false, true},
    {TelnetOption::WindowSize, false, true, false, true, false},
    {TelnetOption::TerminalType, false, true, false, true, false},
};

}  // namespace gyr
