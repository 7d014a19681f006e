/*
 * Draws the puzzle and uncovers letters in it; both functions walk the text over the same grid, so
 * a revealed letter lands on the tile drawn for it. A '+' starts a new board line and takes no
 * cell, while a space takes a cell but draws nothing. RevealLetter also updates the game's score
 * and consonantsLeft as it goes.
 */
#include "game/Board.h"

#include <cstdint>

#include "game/GameState.h"
#include "game/Wheel.h"
#include "game/detail/Dialogue.h"
#include "game/detail/Letters.h"
#include "host/Host.h"
#include "term/ColourPrint.h"
#include "term/PlainText.h"

namespace gyr {
namespace {

constexpr int kFirstRow = 5;
constexpr int kRowStep = 2;  // each '+' starts the board line two rows down
constexpr int kFirstEdgeColumn = 4;
constexpr int kCellWidth = 4;
constexpr int kMessageColumn = 34;
constexpr std::uint32_t kResultPauseMs = 1500;
constexpr std::uint8_t kBell = 7;

// A revealed cell shows the file's character; a control byte in the file
// would act on the caller's terminal, so it shows as the placeholder.
std::uint8_t Face(char c) {
  return static_cast<std::uint8_t>(PlainText(std::string_view(&c, 1)).front());
}

}  // namespace

std::int16_t DrawBoard(Host& host, std::string_view text, bool reveal) {
  std::int16_t consonants = 0;
  int column = kFirstEdgeColumn;
  int row = kFirstRow;
  for (const char c : text) {
    host.MoveCursor(column, row);
    if (c == '+') {
      column = kFirstEdgeColumn;
      row += kRowStep;
      continue;
    }
    // The cursor is already placed, so the column moves on before the checks and a space or sign
    // still uses up its cell.
    column += kCellWidth;
    if (c == ' ') continue;
    if (IsShownSign(c)) {
      // This blank takes the place of a tile's left edge and keeps the sign in line with the
      // letters.
      ColourPrint(host, "@X07 ");
      host.PutChar(static_cast<std::uint8_t>(c));
      continue;
    }
    ColourPrint(host, "@X7F\xDD@X70");
    host.PutChar(reveal ? Face(c) : ' ');
    ColourPrint(host, "@X78\xDE");
    if (!IsVowel(c)) ++consonants;
  }
  return consonants;
}

void RevealLetter(Host& host, GameState& state, std::string_view text, char letter,
                  bool beepFound) {
  int count = 0;
  // One column past the tile's left edge: the first cell has its edge on 4 and its letter on 5.
  int column = kFirstEdgeColumn + 1;
  int row = kFirstRow;
  for (const char c : text) {
    host.MoveCursor(column, row);
    if (c == '+') {
      column = kFirstEdgeColumn + 1;
      row += kRowStep;
      continue;
    }
    if (c == letter) {
      host.SetColour(0x70);
      host.PutChar(static_cast<std::uint8_t>(letter));
      ++count;
      if (!IsVowel(letter)) {
        // Runs for each matching cell, so a consonant found twice at a wheel value of 500 adds
        // 1000 and takes two off consonantsLeft. Vowels change neither.
        --state.consonantsLeft;
        state.score +=
            static_cast<std::uint32_t>(kWheelValues[static_cast<std::size_t>(state.wheelPos)]);
      }
      if (beepFound) host.PutChar(kBell);
    }
    column += kCellWidth;
  }

  host.SetColour(0x07);
  ClearRow(host, kMessageRow);
  host.MoveCursor(kMessageColumn, kMessageRow);
  if (count == 0) {
    ColourPrint(host, "@X0FS@X07orry, no @X0E");
    host.PutChar(static_cast<std::uint8_t>(letter));
  } else {
    host.SetColour(0x0E);
    host.PrintFormatted("%d", count);
    host.SetColour(0x0F);
    host.PrintFormatted(count == 1 ? " %c found" : " %c's found", letter);
  }
  host.Pause(kResultPauseMs);
  host.MoveCursor(kMessageColumn, kMessageRow);
  // Fifteen blanks cover either message; "Sorry, no X" takes 11 columns.
  host.PrintFormatted("%15s", "");
}

}  // namespace gyr
