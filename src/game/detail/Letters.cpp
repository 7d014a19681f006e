/*
 * Records played letters in the round's state, one flag per letter, and draws them in the letter
 * list if the caller asks for it.
 */
#include "game/detail/Letters.h"

#include "game/GameState.h"
#include "host/Host.h"

namespace gyr {
namespace {

constexpr int kLetterListRow = 18;
constexpr int kLetterListColumn = 23;
constexpr std::uint8_t kLetterListColour = 0x79;

// The letter must be upper case, 'A' to 'Z', giving 0 to 25; nothing here checks the range, so
// callers convert typed letters first.
std::size_t Index(char letter) { return static_cast<std::size_t>(letter - 'A'); }

}  // namespace

bool WasPlayed(const GameState& state, char letter) {
  return state.lettersPlayed[Index(letter)] != 0;
}

void RecordPlayed(Host& host, GameState& state, char letter, bool showLetterList) {
  state.lettersPlayed[Index(letter)] = 1;
  if (!showLetterList) return;
  // Two columns per letter leave a gap between neighbours: A stands at 23, Z at 73.
  host.MoveCursor(kLetterListColumn + 2 * static_cast<int>(Index(letter)), kLetterListRow);
  host.SetColour(kLetterListColour);
  host.PutChar(static_cast<std::uint8_t>(letter));
}

bool AllConsonantsPlayed(const GameState& state) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!IsVowel(letter) && !WasPlayed(state, letter)) return false;
  }
  return true;
}

}  // namespace gyr
