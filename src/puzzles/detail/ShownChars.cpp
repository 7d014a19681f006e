/*
 * Spells bytes for messages: ShownChars walks its set in ascending byte order and has ShownChar
 * render each one.
 */
#include "puzzles/detail/ShownChars.h"

#include <cstddef>

namespace gyr {
namespace {

constexpr std::size_t kMaxListed = 8;

}  // namespace

std::string ShownChar(unsigned char c) {
  if (c >= 0x21 && c <= 0x7E) return std::string("'") + static_cast<char>(c) + "'";
  constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[c >> 4] + kHex[c & 0x0F];
}

std::string ShownChars(const std::set<unsigned char>& chars) {
  std::string list;
  std::size_t listed = 0;
  for (const unsigned char c : chars) {
    // Tested before a ninth byte is added, so exactly eight are listed without the dots.
    if (listed == kMaxListed) return list + ", ...";
    if (listed++ > 0) list += ", ";
    list += ShownChar(c);
  }
  return list;
}

}  // namespace gyr
