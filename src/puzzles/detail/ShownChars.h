// How the puzzle tools' messages show the characters they complain about.
#pragma once

#include <set>
#include <string>

namespace gyr {

// The bytes a message names as control characters.
constexpr bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Printable ASCII in quotes ('?'), anything else in hex (0x1B).
std::string ShownChar(unsigned char c);
// The characters one after another, "'?', '!'"; past eight, ", ...".
std::string ShownChars(const std::set<unsigned char>& chars);

}  // namespace gyr
