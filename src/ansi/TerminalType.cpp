/*
 * Decides from a terminal's name, lowered and matched against a list of families, whether it gets
 * UTF-8.
 */
#include "ansi/TerminalType.h"

#include <array>
#include <cctype>
#include <string>

namespace gyr {

bool TerminalTypeWantsUtf8(std::string_view terminalType) {
  std::string name;
  for (const char c : terminalType) {
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // A family name alone or followed by "-something" (xterm-256color,
  // screen.xterm-256color is "screen" too).
  constexpr std::array<std::string_view, 15> kFamilies = {
      "xterm", "screen", "tmux",    "rxvt-unicode", "alacritty", "kitty",   "foot", "st",
      "vte",   "gnome",  "konsole", "wezterm",      "iterm",     "contour", "linux"};
  for (const std::string_view family : kFamilies) {
    // A name shorter than the family compares unequal, so the index below stays in range.
    // "st-256color" matches "st"; "stx" does not, because 'x' is no separator.
    if (name.compare(0, family.size(), family) != 0) continue;
    if (name.size() == family.size()) return true;
    const char next = name[family.size()];
    if (next == '-' || next == '.' || next == '+') return true;
  }
  return false;
}

}  // namespace gyr
