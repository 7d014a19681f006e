// Texts with inline colour codes: "@X" and two upper-case hex digits set the
// PC attribute (background nibble first); every other byte goes out as is.
#pragma once

#include <string_view>

namespace gyr {

class Host;

void ColourPrint(Host& host, std::string_view text);
// ColourPrint, then a line end: column 1 of the next row.
void ColourPrintLine(Host& host, std::string_view text);

}  // namespace gyr
