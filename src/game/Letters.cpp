/*
 * Keeps the letters played this round as one flag per letter and, when showLetterList is on,
 * mirrors each one in the on-screen list.
 */
#include "game/Letters.h"

#include "host/Host.h"
#include "visit/Visit.h"

namespace gyr {
namespace {

constexpr int kLetterListRow = 18;
constexpr int kLetterListColumn = 23;
constexpr std::uint8_t kLetterListColour = 0x79;

// Holds for 'A' (0) to 'Z' (25) only; a lower-case 'a' would give 32, past the 26 flags.
std::size_t Index(char letter) { return static_cast<std::size_t>(letter - 'A'); }

}  // namespace

bool WasPlayed(const Visit& visit, char letter) {
  return visit.game.lettersPlayed[Index(letter)] != 0;
}

void RecordPlayed(Visit& visit, char letter) {
  visit.game.lettersPlayed[Index(letter)] = 1;
  if (!visit.settings.showLetterList) return;
  // Every letter has its fixed place: E, index 4, goes to column 31.
  visit.host.MoveCursor(kLetterListColumn + 2 * static_cast<int>(Index(letter)), kLetterListRow);
  visit.host.SetColour(kLetterListColour);
  visit.host.PutChar(static_cast<std::uint8_t>(letter));
}

bool AllConsonantsPlayed(const Visit& visit) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!IsVowel(letter) && !WasPlayed(visit, letter)) return false;
  }
  return true;
}

}  // namespace gyr
