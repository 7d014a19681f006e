// What a telnet caller's terminal type (the TTYPE answer) says about the
// characters it can show.
#pragma once

#include <string_view>

namespace gyr {

// True for the names of terminals that show UTF-8 out of the box: xterm and
// its kin (xterm-256color, xterm-kitty), screen, tmux, rxvt-unicode,
// alacritty, kitty, foot, st, vte, gnome, konsole, wezterm, iterm, contour
// and the Linux console; case does not matter. Everything else (ansi,
// ansi-bbs, syncterm, vt100, an empty answer) gets CP437, which is what BBS
// terminals expect.
bool TerminalTypeWantsUtf8(std::string_view terminalType);

}  // namespace gyr
