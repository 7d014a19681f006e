/*
 * Plays one wheel turn. SpinWheel draws a step count, walks the pointer that far while keeping
 * wheelPos in step with the screen, and then either wipes the score or asks for a consonant,
 * records it and reveals it on the board. The segment values play no part in this code beyond the
 * bankrupt one.
 */
#include "game/Wheel.h"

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

constexpr int kSegments = 11;
constexpr std::uint32_t kStepPauseMs = 100;
constexpr std::uint32_t kBankruptPauseMs = 2000;

int DrawSteps(Host& host) { return 10 + host.Random() % 15; }

// Erases the pointer at the old segment before wheelPos moves on, since the old cell is known only
// until then; segment 10 wraps to 0.
void MovePointerOneStep(Host& host, GameState& game) {
  host.Pause(kStepPauseMs);
  host.MoveCursor(kPointerColumn, kFirstSegmentRow + game.wheelPos);
  host.PutChar(' ');
  game.wheelPos = static_cast<std::int16_t>((game.wheelPos + 1) % kSegments);
  host.MoveCursor(kPointerColumn, kFirstSegmentRow + game.wheelPos);
  host.PutChar(kPointerGlyph);
}

// Asks until the caller types a consonant not played yet; b plays B.
char AskConsonant(Host& host, const GameState& game) {
  host.MoveCursor(24, kPromptRow);
  ColourPrint(host, "@X0FW@X07hich consonant do you want : ");
  // Keys typed while the wheel was turning must not answer this prompt.
  FlushKeys(host);
  for (;;) {
    host.MoveCursor(54, kPromptRow);
    host.SetColour(0x0E);
    const auto typed = WaitPromptKey(host);
    if (!typed) continue;  // a cursor or function key plays nothing
    const int key = *typed;
    if (key > 0x1F) host.PutChar(static_cast<std::uint8_t>(key));
    if (!IsUpperLetter(key) && !IsLowerLetter(key)) {
      ShowMessage(host, 32, "@X0FT@X07hat's not a letter !");
      continue;
    }
    const char letter = static_cast<char>(IsLowerLetter(key) ? key - 0x20 : key);
    if (IsVowel(letter)) {
      ShowMessage(host, 32, "@X0FT@X07hat's a vowel !      ");
    } else if (WasPlayed(game, letter)) {
      ShowMessage(host, 24, "@X0FY@X07ou already played that letter !      ");
    } else {
      return letter;
    }
  }
}

void ClearDialogueRows(Host& host) {
  ClearRow(host, kPromptRow);
  ClearRow(host, kMessageRow);
}

}  // namespace

void SpinWheel(Host& host, const Settings& settings, GameState& game) {
  // Without this check AskConsonant would ask for ever, as it returns only an unplayed consonant.
  if (AllConsonantsPlayed(game)) {
    ClearDialogueRows(host);
    return;
  }

  int steps = DrawSteps(host);
  // A spin bound for the bankrupt segment gets one chance in two of a new
  // count, taken as drawn.
  if ((game.wheelPos + steps) % kSegments == kBankruptSegment && host.Random() % 2 == 1) {
    steps = DrawSteps(host);
  }

  host.SetColour(0x0F);
  ClearRow(host, kPromptRow);
  for (int i = 0; i < steps; ++i) MovePointerOneStep(host, game);

  if (game.wheelPos == kBankruptSegment) {
    // Only the running score is lost; lastRoundScore keeps its banked value until another round is
    // solved.
    game.score = 0;
    host.MoveCursor(34, kPromptRow);
    ColourPrint(host, "@X0CBankrupt !");
    host.Pause(kBankruptPauseMs);
  } else {
    const char letter = AskConsonant(host, game);
    RecordPlayed(host, game, letter, settings.showLetterList);
    RevealLetter(host, game, game.puzzleText, letter, settings.beepFound);
  }
  ClearDialogueRows(host);
}

void ErasePointer(Host& host, std::int16_t wheelPos) {
  host.MoveCursor(kPointerColumn, kFirstSegmentRow + wheelPos);
  ColourPrint(host, "@X0F ");
}

}  // namespace gyr
