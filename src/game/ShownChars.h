// How the puzzle tools' messages show the characters they complain about.
#pragma once

#include <set>
#include <string>

namespace gyr {

// Printable ASCII in quotes ('?'), anything else in hex (0x1B).
std::string ShownChar(unsigned char c);
// The characters one after another, "'?', '!'"; past eight, ", ...".
std::string ShownChars(const std::set<unsigned char>& chars);

}  // namespace gyr
