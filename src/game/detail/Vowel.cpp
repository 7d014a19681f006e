#include "game/detail/Vowel.h"

#include <cstdint>

#include "game/Board.h"
#include "game/GameState.h"
#include "game/detail/Dialogue.h"
#include "game/detail/Letters.h"
#include "host/Host.h"
#include "settings/Settings.h"
#include "term/ColourPrint.h"
#include "term/KeyInput.h"

namespace gyr {
namespace {

constexpr std::uint32_t kRefusalPauseMs = 1500;

// Asks until the caller types a vowel not played yet; e plays E. Unlike the
// consonant prompt, bytes from 0x80 up are not echoed.
char AskVowel(Host& host, const GameState& game) {
  host.MoveCursor(26, kPromptRow);
  ColourPrint(host, "@X0FW@X07hich vowel do you want : ");
  FlushKeys(host);
  for (;;) {
    host.MoveCursor(52, kPromptRow);
    host.SetColour(0x0E);
    const auto typed = WaitPromptKey(host);
    if (!typed) continue;  // a cursor or function key plays nothing, and costs nothing more
    const int key = static_cast<std::int8_t>(*typed);
    if (key >= 0x20) host.PutChar(static_cast<std::uint8_t>(key));
    if (!IsUpperLetter(key) && !IsLowerLetter(key)) {
      ShowMessage(host, 32, "@X0FT@X07hat's not a letter !");
      continue;
    }
    const char letter = static_cast<char>(IsLowerLetter(key) ? key - 0x20 : key);
    if (!IsVowel(letter)) {
      ShowMessage(host, 26, "@X0FT@X07hat's a consonant !      ");
    } else if (WasPlayed(game, letter)) {
      ShowMessage(host, 24, "@X0FY@X07ou already played that letter !      ");
    } else {
      return letter;
    }
  }
}

}  // namespace

void BuyVowel(Host& host, const Settings& settings, GameState& game) {
  // The price is an unsigned 16-bit amount, whatever sign the setting holds;
  // the refusal shows that amount too, not a negative cost it then refuses.
  const auto price = static_cast<std::uint16_t>(settings.vowelCost);

  host.MoveCursor(1, kPromptRow);
  host.SetColour(0x07);
  host.ClearToEol();
  if (price > game.score) {
    host.MoveCursor(16, kPromptRow);
    ColourPrint(host, "@X0FY@X07ou can't afford a vowel, they cost @X0E");
    host.PrintFormatted("%d", static_cast<int>(price));
    ColourPrint(host, "@X07 points !");
    host.Pause(kRefusalPauseMs);
  } else {
    game.score -= price;
    const char letter = AskVowel(host, game);
    RecordPlayed(host, game, letter, settings.showLetterList);
    RevealLetter(host, game, game.puzzleText, letter, settings.beepFound);
  }
  ClearRow(host, kPromptRow);
  ClearRow(host, kMessageRow);
}

}  // namespace gyr
