#include "game/GameLoop.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/FolderRead.h"
#include "game/Board.h"
#include "game/Dialogue.h"
#include "game/Letters.h"
#include "game/Puzzle.h"
#include "game/Vowel.h"
#include "game/Wheel.h"
#include "host/Host.h"
#include "scores/HighScores.h"
#include "scores/ScoreEntry.h"
#include "term/ColourPrint.h"
#include "term/KeyInput.h"
#include "term/MainScreen.h"
#include "term/PlainText.h"
#include "visit/NodeActivity.h"
#include "visit/Visit.h"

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

enum Item : std::int16_t { kSpin = 0, kVowel = 1, kSolve = 2, kStop = 3 };

constexpr std::array<const char*, kItemCount> kItemTexts = {" Spin wheel ", " Buy vowel  ",
                                                            "Solve puzzle", " Stop game  "};

// The whole of one game: what the rounds share.
struct Game {
  explicit Game(Visit& v) : visit(v), host(v.host), state(v.game) {}
  Visit& visit;
  Host& host;
  GameState& state;
  bool playAgain = true;
  bool roundOver = false;
  std::int16_t selected = kSpin;
};

void DrawItem(Game& game, std::int16_t item, std::uint8_t colour) {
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
  const Settings& settings = game.visit.settings;
  switch (item) {
    case kSpin:
      return settings.CommentSpin;
    case kVowel:
      return settings.CommentVowel;
    case kSolve:
      return settings.CommentSolve;
    default:
      return game.state.StopComment;
  }
}

void ShowScore(Game& game) {
  game.host.MoveCursor(60, kTopBarRow);
  ColourPrint(game.host, "@X70Score : @X79");
  game.host.PrintFormatted("%9lu", static_cast<unsigned long>(game.state.Score));
}

// The comment of the selected item, centred on row 22 between « and ». It
// comes from the settings file, so it is shown as plain text.
void ShowComment(Game& game) {
  // Cut to what fits on the row between the marks, or the rest would wrap
  // onto row 23 and stay there.
  const std::string comment = CommentOf(game, game.selected).substr(0, kCommentRoom);
  const int blanks = 37 - static_cast<int>(comment.size() / 2);
  for (int i = 0; i < blanks; ++i) game.host.PutChar(' ');
  ColourPrint(game.host, "@X0E\xAE @X0F");
  game.host.PutString(PlainText(comment));
  ColourPrintLine(game.host, "@X0E \xAF");
}

bool AllVowelsPlayed(const Game& game) {
  for (const char vowel : {'A', 'E', 'I', 'O', 'U'}) {
    if (!WasPlayed(game.visit, vowel)) return false;
  }
  return true;
}

// An answer as the check compares it: blanks at either end left out and a
// run of blanks taken as one, since the caller cannot see them on the board.
std::string SqueezeBlanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void Solve(Game& game) {
  Host& host = game.host;
  host.SetColour(0x0F);
  ClearRow(game.visit, kPromptRow);
  ClearRow(game.visit, kMessageRow);
  host.MoveCursor(30, kPromptRow);
  ColourPrint(host, "E@X07nter your solution @X0F: @X0E");
  host.MoveCursor(5, kMessageRow);
  const std::string answer = host.InputLine(70, 2);
  const std::string solution = StripLineBreaks(game.state.PuzzleText);
  host.SetColour(0x0F);
  ClearRow(game.visit, kPromptRow);
  ClearRow(game.visit, kMessageRow);
  if (SqueezeBlanks(answer) == SqueezeBlanks(solution)) {
    host.MoveCursor(35, kPromptRow);
    ColourPrint(host, "@X0ECorrect !");
    DrawBoard(game.visit, game.state.PuzzleText, true);
    game.roundOver = true;
  } else {
    host.MoveCursor(31, kPromptRow);
    ColourPrint(host, "@X0BSorry, that's wrong");
    host.Pause(1500);
  }
}

void Carry(Game& game) {
  switch (game.selected) {
    case kSpin:
      if (game.state.ConsonantsLeft > 0) SpinWheel(game.visit);
      break;
    case kVowel:
      if (!AllVowelsPlayed(game)) BuyVowel(game.visit);
      break;
    case kSolve:
      Solve(game);
      break;
    default:
      game.roundOver = true;
      game.playAgain = false;
      break;
  }
}

void PlayTurn(Game& game) {
  Host& host = game.host;
  ShowScore(game);
  if (game.state.ConsonantsLeft == 0) {
    host.MoveCursor(30, kMessageRow);
    host.SetColour(0x8C);
    host.PutString("No more consonants !");
  }
  host.SetColour(0x07);
  ClearRow(game.visit, kPromptRow);
  ShowComment(game);

  const std::int16_t key = ReadKey(host, game.visit.pendingKey);
  if (key == '6' || key == KeyRight) {
    Select(game, static_cast<std::int16_t>((game.selected + 1) % kItemCount));
  } else if (key == '4' || key == KeyLeft) {
    Select(game,
           static_cast<std::int16_t>(game.selected == 0 ? kItemCount - 1 : game.selected - 1));
  } else if (key == KeyEnter) {
    Carry(game);
    // What was typed during the turn's pauses and messages answered nothing
    // on the screen: it must not spin or buy on the next pass.
    FlushKeys(host);
  }
}

void SetUpRound(Game& game) {
  Visit& visit = game.visit;
  Host& host = game.host;
  GameState& state = game.state;

  ClearWorkArea(host);
  ClearRow(visit, kMenuRow);
  ClearRow(visit, kPromptRow);
  state.StopComment = "Stop current game, you'll get the score from last round (" +
                      std::to_string(state.LastRoundScore) + ")";
  if (visit.settings.ShowLetterList) {
    host.MoveCursor(1, kLetterListRow);
    ColourPrint(host, "@X0F\xDB@X70  Letters played :" + std::string(59, ' ') + "@X08\xDB");
  }
  state.LettersPlayed.fill(0);

  PuzzleFileProblem problem = PuzzleFileProblem::None;
  int openError = 0;
  if (LoadPuzzle(visit, &problem, &openError)) {
    game.roundOver = false;
  } else {
    // A file that is there but holds no pair, or is refused, is not
    // reported as missing.
    host.WriteLog(0, problem == PuzzleFileProblem::NoPuzzles ? "Gyr 1.0 : GYR.WRD holds no puzzles"
                     : problem == PuzzleFileProblem::Refused
                         ? "Gyr 1.0 : GYR.WRD is not read: " + ReadRefusalText(openError)
                         : "Gyr 1.0 : GYR.WRD not found");
    host.MoveCursor(20, kPromptRow);
    ColourPrint(host, "@X0CWord list not found ! Please inform sysop.");
    host.Pause(2500);
    game.roundOver = true;
    game.playAgain = false;
  }

  DrawBoard(visit, state.PuzzleText, false);
  state.WheelPos = static_cast<std::int16_t>(host.Random() % 11);
  host.MoveCursor(3, kTopBarRow);
  ColourPrint(host, "@X70Category : @X71");
  host.PrintFormatted("%-45.45s", PlainText(state.PuzzleCategory).c_str());
  for (std::int16_t item = 0; item < kItemCount; ++item) DrawItem(game, item, kItemColour);
  game.selected = kSpin;
  DrawItem(game, kSpin, kSelectedColour);
}

void PlayRound(Game& game) {
  SetUpRound(game);
  while (!game.roundOver) PlayTurn(game);
  if (!game.playAgain) return;

  Host& host = game.host;
  ErasePointer(game.visit);
  host.MoveCursor(25, kMessageRow);
  ColourPrint(host, "P@X07lay another game ? ");
  // Banked as the round is solved: a visit cut off at the question keeps it.
  game.state.LastRoundScore = game.state.Score;
  game.playAgain = host.AskYesNo(1);
  FlushKeys(host);  // the Enter after a Y is no spin, nor a pick at the main menu
  ClearRow(game.visit, kMessageRow);
}

void EndGame(Game& game) {
  Visit& visit = game.visit;
  Host& host = game.host;
  game.state.InProgress = false;
  SubmitScore(visit.highScores, UserName(host.Variables()), game.state.LastRoundScore);
  ErasePointer(visit);
  host.MoveCursor(1, kTopBarRow);
  ColourPrint(host, TitleBarText());
  if (visit.settings.ShowLetterList) {
    host.MoveCursor(1, kLetterListRow);
    ColourPrint(host, HelpBarText());
  }
  ColourPrint(host, "@X0F ");
  ClearRow(visit, kPromptRow);
  ClearRow(visit, kMessageRow);
}

}  // namespace

void PlayGame(Visit& visit) {
  Game game(visit);
  SetActivity(visit.host, "Gyrandor : Playing");
  visit.host.MoveCursor(1, kTopBarRow);
  ColourPrint(visit.host, "@X0F\xDB@X79" + std::string(77, ' ') + "@X08\xDB");
  game.state.Score = 0;
  game.state.LastRoundScore = 0;
  game.state.InProgress = true;
  while (game.playAgain) PlayRound(game);
  EndGame(game);
}

void SubmitUnfinishedGame(Visit& visit) {
  if (!visit.game.InProgress) return;
  visit.game.InProgress = false;
  SubmitScore(visit.highScores, UserName(visit.host.Variables()), visit.game.LastRoundScore);
}

std::string StripLineBreaks(std::string_view source) {
  std::string out;
  out.reserve(source.size());
  for (const char c : source) {
    if (c != '+') out += c;
  }
  return out;
}

}  // namespace gyr
