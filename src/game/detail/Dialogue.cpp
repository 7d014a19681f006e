/*
 * Clears rows and prints messages through the host alone; ShowMessage sets the cursor again
 * because ClearRow leaves it at column 1.
 */
#include "game/detail/Dialogue.h"

#include "host/Host.h"
#include "term/ColourPrint.h"

namespace gyr {

void ClearRow(Host& host, int row) {
  host.MoveCursor(1, row);
  host.ClearToEol();
}

void ShowMessage(Host& host, int column, std::string_view text) {
  ClearRow(host, kMessageRow);
  host.MoveCursor(column, kMessageRow);
  ColourPrint(host, text);
}

}  // namespace gyr
