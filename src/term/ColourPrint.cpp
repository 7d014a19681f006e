#include "term/ColourPrint.h"

#include <cstdint>

#include "host/Host.h"

namespace gyr {
namespace {

// '0'..'9' count from 48 and every other character from 55, so 'A'..'F' are
// 10..15; the door's own texts hold only upper-case digits.
int DigitValue(char c) { return (c >= '0' && c <= '9') ? c - 48 : c - 55; }

}  // namespace

void ColourPrint(Host& host, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // A code cut short by the end of the text is sent as plain characters,
    // so nothing is ever read past the end.
    if (text[i] == '@' && i + 3 < text.size() && text[i + 1] == 'X') {
      const int attribute = (16 * DigitValue(text[i + 2]) + DigitValue(text[i + 3])) & 0xFF;
      host.SetColour(static_cast<std::uint8_t>(attribute));
      i += 4;
    } else {
      host.PutChar(static_cast<std::uint8_t>(text[i]));
      ++i;
    }
  }
}

void ColourPrintLine(Host& host, std::string_view text) {
  ColourPrint(host, text);
  host.PrintFormatted("\n");
}

}  // namespace gyr
