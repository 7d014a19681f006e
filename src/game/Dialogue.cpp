/*
 * Clears a screen row and prints colour-coded messages on the message row, wiping it first so no
 * longer text shows through.
 */
#include "game/Dialogue.h"

#include "host/Host.h"
#include "term/ColourPrint.h"
#include "visit/Visit.h"

namespace gyr {

void ClearRow(Visit& visit, int row) {
  visit.host.MoveCursor(1, row);
  visit.host.ClearToEol();
}

void ShowMessage(Visit& visit, int column, std::string_view text) {
  ClearRow(visit, kMessageRow);
  visit.host.MoveCursor(column, kMessageRow);
  ColourPrint(visit.host, text);
}

}  // namespace gyr
