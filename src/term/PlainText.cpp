/*
 * Overwrites control bytes one for one in a copy, so the text's length never changes.
 */
#include "term/PlainText.h"

namespace gyr {

std::string PlainText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = static_cast<char>(kControlPlaceholder);
  }
  return out;
}

}  // namespace gyr
