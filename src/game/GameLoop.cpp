/*
 * Runs one game as nested loops: PlayGame repeats PlayRound until playAgain drops, and PlayRound
 * sets up a puzzle and repeats PlayTurn until roundOver is set. The Game struct carries both
 * flags, the selected menu item and references to the shared state through the helpers. A key read
 * in PlayTurn either moves the selection or goes through Carry to a spin, a vowel, a solution or
 * the stop. The result of a game is lastRoundScore, which takes the score only once a round is
 * solved, so points of an unfinished round do not count.
 */
#include "game/GameLoop.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/FolderRead.h"
#include "game/Board.h"
#include "game/GameState.h"
#include "game/Puzzle.h"
#include "game/Wheel.h"
#include "game/detail/Dialogue.h"
#include "game/detail/Letters.h"
#include "game/detail/Vowel.h"
#include "host/Host.h"
#include "scores/HighScoreTable.h"
#include "scores/HighScores.h"
#include "scores/ScoreEntry.h"
#include "settings/LogPrefix.h"
#include "settings/NodeActivity.h"
#include "settings/Settings.h"
#include "term/ColourPrint.h"
#include "term/KeyInput.h"
#include "term/MainScreen.h"
#include "term/PendingKey.h"
#include "term/PlainText.h"

namespace gyr {
namespace {

constexpr int kTopBarRow = 2;
constexpr int kLetterListRow = 18;
constexpr int kMenuRow = 20;
constexpr int kItemCount = 4;
constexpr std::uint8_t kItemColour = 0x07;
constexpr std::uint8_t kSelectedColour = 0x1E;
// Characters of a comment that fit on row 22 between "« " and " »".
constexpr std::size_t kCommentRoom = 74;

// The values index kItemTexts and set each item's screen column, so the two lists must keep the
// same order.
enum Item : std::int16_t { kSpin = 0, kVowel = 1, kSolve = 2, kStop = 3 };

// Each text is 12 characters wide, so every item covers the same number of cells whichever colour
// it is redrawn in.
constexpr std::array<const char*, kItemCount> kItemTexts = {" Spin wheel ", " Buy vowel  ",
                                                            "Solve puzzle", " Stop game  "};

// The whole of one game: what the rounds share.
struct Game {
  Host& host;
  const Settings& settings;
  PendingKey& pendingKey;
  const std::string& wordFilePath;
  GameState& state;
  HighScoreTable& highScores;
  // Cleared by the stop item, a failed puzzle load or a no at the question; ends the loop in
  // PlayGame.
  bool playAgain = true;
  bool roundOver = false;
  std::int16_t selected = kSpin;
};

void DrawItem(Game& game, std::int16_t item, std::uint8_t colour) {
  // Items start 15 columns apart: the first at 12, the last at 12 + 45 = 57. With its blanks an
  // item takes 14 cells, which leaves one free between neighbours.
  game.host.MoveCursor(12 + 15 * item, kMenuRow);
  game.host.SetColour(colour);
  game.host.PrintFormatted(" %s ", kItemTexts[static_cast<std::size_t>(item)]);
}

void Select(Game& game, std::int16_t item) {
  DrawItem(game, game.selected, kItemColour);
  game.selected = item;
  DrawItem(game, game.selected, kSelectedColour);
}

const std::string& CommentOf(const Game& game, std::int16_t item) {
  const Settings& settings = game.settings;
  switch (item) {
    case kSpin:
      return settings.commentSpin;
    case kVowel:
      return settings.commentVowel;
    case kSolve:
      return settings.commentSolve;
    default:
      return game.state.stopComment;
  }
}

// The number is right-aligned in nine columns, so a score that has dropped, say from 12000 to 0,
// overwrites the old digits.
void ShowScore(Game& game) {
  game.host.MoveCursor(60, kTopBarRow);
  ColourPrint(game.host, "@X70Score : @X79");
  game.host.PrintFormatted("%9lu", static_cast<unsigned long>(game.state.score));
}

// The comment of the selected item, centred on row 22 between « and ». It
// comes from the settings file, so it is shown as plain text.
void ShowComment(Game& game) {
  // Cut to what fits on the row between the marks, or the rest would wrap
  // onto row 23 and stay there.
  const std::string comment = CommentOf(game, game.selected).substr(0, kCommentRoom);
  // Half the comment is taken off column 37: 20 characters get 27 blanks, the full 74 get none.
  // The blanks start where the cursor stands, so the caller must have just cleared the prompt row.
  const int blanks = 37 - static_cast<int>(comment.size() / 2);
  for (int i = 0; i < blanks; ++i) game.host.PutChar(' ');
  ColourPrint(game.host, "@X0E\xAE @X0F");
  game.host.PutString(PlainText(comment));
  ColourPrintLine(game.host, "@X0E \xAF");
}

// Carry needs this check before BuyVowel, which takes the price first and then asks until an
// unplayed vowel is typed; with all five played that prompt could not end.
bool AllVowelsPlayed(const Game& game) {
  for (const char vowel : {'A', 'E', 'I', 'O', 'U'}) {
    if (!WasPlayed(game.state, vowel)) return false;
  }
  return true;
}

// An answer as the check compares it: blanks at either end left out and a
// run of blanks taken as one, since the caller cannot see them on the board.
std::string SqueezeBlanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // An empty out drops leading blanks and a blank at its end drops repeats, so at most one
    // trailing blank is left to remove after the loop: "  A   B " becomes "A B".
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void Solve(Game& game) {
  Host& host = game.host;
  host.SetColour(0x0F);
  ClearRow(host, kPromptRow);
  ClearRow(host, kMessageRow);
  host.MoveCursor(30, kPromptRow);
  ColourPrint(host, "E@X07nter your solution @X0F: @X0E");
  host.MoveCursor(5, kMessageRow);
  // 70 characters leave room for the longest puzzle text, 68.
  const std::string answer = host.InputLine(70, LetterCase::Upper);
  const std::string solution = StripLineBreaks(game.state.puzzleText);
  host.SetColour(0x0F);
  ClearRow(host, kPromptRow);
  ClearRow(host, kMessageRow);
  if (SqueezeBlanks(answer) == SqueezeBlanks(solution)) {
    host.MoveCursor(35, kPromptRow);
    ColourPrint(host, "@X0ECorrect !");
    game.state.consonantsLeft = DrawBoard(host, game.state.puzzleText, true);
    // playAgain stays true, which is how PlayRound tells a solved round from a stopped one and
    // goes on to bank the score.
    game.roundOver = true;
  } else {
    host.MoveCursor(31, kPromptRow);
    ColourPrint(host, "@X0BSorry, that's wrong");
    // A wrong answer costs no points and leaves the round open; the next turn clears the prompt
    // row.
    host.Pause(1500);
  }
}

void Carry(Game& game) {
  switch (game.selected) {
    case kSpin:
      // With no hidden consonant left, Enter on this item does nothing and the turn simply
      // repeats.
      if (game.state.consonantsLeft > 0) SpinWheel(game.host, game.settings, game.state);
      break;
    case kVowel:
      if (!AllVowelsPlayed(game)) BuyVowel(game.host, game.settings, game.state);
      break;
    case kSolve:
      Solve(game);
      break;
    default:
      // Both flags are needed: roundOver leaves the turn loop, and playAgain makes PlayRound
      // return before it banks the points of this round.
      game.roundOver = true;
      game.playAgain = false;
      break;
  }
}

void PlayTurn(Game& game) {
  Host& host = game.host;
  ShowScore(game);
  if (game.state.consonantsLeft == 0) {
    host.MoveCursor(30, kMessageRow);
    host.SetColour(0x8C);
    host.PutString("No more consonants !");
  }
  // Clearing a row uses the colour in force, so the colour is set back before ClearRow.
  host.SetColour(0x07);
  ClearRow(host, kPromptRow);
  ShowComment(game);

  const std::int16_t key = ReadKey(host, game.pendingKey);
  if (key == '6' || key == KeyRight) {
    Select(game, static_cast<std::int16_t>((game.selected + 1) % kItemCount));
  } else if (key == '4' || key == KeyLeft) {
    // The first item is tested apart because -1 % 4 is -1 in C++, not 3; to the right, (3 + 1) % 4
    // wraps to 0 by itself.
    Select(game,
           static_cast<std::int16_t>(game.selected == 0 ? kItemCount - 1 : game.selected - 1));
  } else if (key == KeyEnter) {
    Carry(game);
    // What was typed during the turn's pauses and messages answered nothing
    // on the screen: it must not spin or buy on the next pass.
    FlushKeys(host);
  }
}

// Prepares the screen and the state for one round. It relies on PlayRound having banked the
// previous round, since the stop comment quotes lastRoundScore.
void SetUpRound(Game& game) {
  Host& host = game.host;
  GameState& state = game.state;

  ClearWorkArea(host);
  ClearRow(host, kMenuRow);
  ClearRow(host, kPromptRow);
  state.stopComment = "Stop current game, you'll get the score from last round (" +
                      std::to_string(state.lastRoundScore) + ")";
  if (game.settings.showLetterList) {
    host.MoveCursor(1, kLetterListRow);
    ColourPrint(host, "@X0F\xDB@X70  Letters played :" + std::string(59, ' ') + "@X08\xDB");
  }
  state.lettersPlayed.fill(0);

  PuzzleFileProblem problem = PuzzleFileProblem::None;
  int openError = 0;
  if (LoadPuzzle(host, game.wordFilePath, state, &problem, &openError)) {
    game.roundOver = false;
  } else {
    // A file that is there but holds no pair, or is refused, is not
    // reported as missing.
    host.WriteLog(DoorLogLine(problem == PuzzleFileProblem::NoPuzzles ? "GYR.WRD holds no puzzles"
                              : problem == PuzzleFileProblem::Refused
                                  ? "GYR.WRD is not read: " + ReadRefusalText(openError)
                                  : "GYR.WRD not found"));
    host.MoveCursor(20, kPromptRow);
    ColourPrint(host, "@X0CWord list not found ! Please inform sysop.");
    host.Pause(2500);
    // The turn loop is skipped and PlayRound returns at once, so the game ends with what earlier
    // rounds banked.
    game.roundOver = true;
    game.playAgain = false;
  }

  state.consonantsLeft = DrawBoard(host, state.puzzleText, false);
  state.wheelPos = static_cast<std::int16_t>(host.Random() % 11);
  host.MoveCursor(3, kTopBarRow);
  ColourPrint(host, "@X70Category : @X71");
  // Padded and cut to exactly 45 characters: a short category wipes a longer one from the round
  // before, and the field ends at column 58, just before the score at 60.
  host.PrintFormatted("%-45.45s", PlainText(state.puzzleCategory).c_str());
  // The last round ended with another item highlighted, so all of them are drawn plain before the
  // first is selected.
  for (std::int16_t item = 0; item < kItemCount; ++item) DrawItem(game, item, kItemColour);
  game.selected = kSpin;
  DrawItem(game, kSpin, kSelectedColour);
}

// The score runs on from round to round, so banking copies a total: 1500 in the first round and
// 900 in the second bank 2400.
void PlayRound(Game& game) {
  SetUpRound(game);
  while (!game.roundOver) PlayTurn(game);
  if (!game.playAgain) return;

  Host& host = game.host;
  // Must come before the next SetUpRound, which draws a new wheelPos and so loses the cell where
  // the pointer stands.
  ErasePointer(host, game.state.wheelPos);
  host.MoveCursor(25, kMessageRow);
  ColourPrint(host, "P@X07lay another game ? ");
  // Banked as the round is solved: a visit cut off at the question keeps it.
  game.state.lastRoundScore = game.state.score;
  game.playAgain = host.AskYesNo(true);
  FlushKeys(host);  // the Enter after a Y is no spin, nor a pick at the main menu
  ClearRow(host, kMessageRow);
}

void EndGame(Game& game) {
  Host& host = game.host;
  // Cleared before the score is entered, so that SubmitUnfinishedGame cannot enter the same game a
  // second time.
  game.state.inProgress = false;
  SubmitScore(game.highScores, UserName(host.Variables()), game.state.lastRoundScore);
  ErasePointer(host, game.state.wheelPos);
  host.MoveCursor(1, kTopBarRow);
  ColourPrint(host, TitleBarText());
  if (game.settings.showLetterList) {
    host.MoveCursor(1, kLetterListRow);
    ColourPrint(host, HelpBarText());
  }
  ColourPrint(host, "@X0F ");
  ClearRow(host, kPromptRow);
  ClearRow(host, kMessageRow);
}

}  // namespace

void PlayGame(Host& host, const Settings& settings, PendingKey& pendingKey,
              const std::string& wordFilePath, GameState& state, HighScoreTable& highScores) {
  Game game{host, settings, pendingKey, wordFilePath, state, highScores};
  SetActivity(host, "Gyrandor : Playing");
  host.MoveCursor(1, kTopBarRow);
  ColourPrint(host, "@X0F\xDB@X79" + std::string(77, ' ') + "@X08\xDB");
  game.state.score = 0;
  // Zeroed before inProgress is set: from then on a cut-off visit submits this value, which must
  // not be that of an earlier game.
  game.state.lastRoundScore = 0;
  game.state.inProgress = true;
  while (game.playAgain) PlayRound(game);
  EndGame(game);
}

void SubmitUnfinishedGame(GameState& state, HighScoreTable& highScores, std::string_view name) {
  if (!state.inProgress) return;
  state.inProgress = false;
  SubmitScore(highScores, name, state.lastRoundScore);
}

// Nothing takes the place of a '+', so "AB+CD" becomes "ABCD"; a blank between words has to be in
// the text itself.
std::string StripLineBreaks(std::string_view source) {
  std::string out;
  out.reserve(source.size());
  for (const char c : source) {
    if (c != '+') out += c;
  }
  return out;
}

}  // namespace gyr
