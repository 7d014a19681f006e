#include "game/Vowel.h"

#include <cstdint>

#include "game/Board.h"
#include "game/Dialogue.h"
#include "game/Letters.h"
#include "host/Host.h"
#include "term/ColourPrint.h"
#include "term/KeyInput.h"
#include "visit/Visit.h"

namespace gyr {
namespace {

constexpr std::uint32_t kRefusalPauseMs = 1500;

// Asks until the caller types a vowel not played yet; e plays E. Unlike the
// consonant prompt, bytes from 0x80 up are not echoed.
char AskVowel(Visit& visit) {
  Host& host = visit.host;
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
      ShowMessage(visit, 32, "@X0FT@X07hat's not a letter !");
      continue;
    }
    const char letter = static_cast<char>(IsLowerLetter(key) ? key - 0x20 : key);
    if (!IsVowel(letter)) {
      ShowMessage(visit, 26, "@X0FT@X07hat's a consonant !      ");
    } else if (WasPlayed(visit, letter)) {
      ShowMessage(visit, 24, "@X0FY@X07ou already played that letter !      ");
    } else {
      return letter;
    }
  }
}

}  // namespace

void BuyVowel(Visit& visit) {
  Host& host = visit.host;
  GameState& game = visit.game;
  // The price is an unsigned 16-bit amount, whatever sign the setting holds;
  // the refusal shows that amount too, not a negative cost it then refuses.
  const auto price = static_cast<std::uint16_t>(visit.settings.vowelCost);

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
    const char letter = AskVowel(visit);
    RecordPlayed(visit, letter);
    RevealLetter(visit, game.puzzleText, letter);
  }
  ClearRow(visit, kPromptRow);
  ClearRow(visit, kMessageRow);
}

}  // namespace gyr
