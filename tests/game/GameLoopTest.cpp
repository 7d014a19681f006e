#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/GameLoop.h"
#include "term/ColourPrint.h"
#include "term/MainScreen.h"

namespace gyr {
namespace {

using testing::FindSeed;
using testing::GameFixture;
using testing::PredictSpin;

class GameLoopTest : public GameFixture {
 protected:
  GameLoopTest() { host.SetCaller("Ada Lovelace"); }

  // Seeds the host so that round r of a one-pair file has one spin per entry
  // of stops[r], stopping on those segments.
  void SeedForStops(const std::vector<std::vector<int>>& stops) {
    host.SeedRandom(FindSeed([&](Lcg& lcg) {
      for (const auto& round : stops) {
        lcg.Next();  // the pair drawn
        int position = lcg.Next() % 11;
        for (const int stop : round) {
          position = PredictSpin(lcg, position).stop;
          if (position != stop) return false;
        }
      }
      return true;
    }));
  }

  // Each step ends as the caller waits for the screen to answer: what is
  // typed after a turn or an answer before the game menu shows is dropped.
  void Spin(char consonant) {
    host.QueueKeys("\r");
    host.QueueEmptyPolls(1);  // the prompt flushes what was typed before it
    host.QueueKey(consonant);
    host.QueueEmptyPolls(1);
  }
  void Solve(std::string_view answer) {
    host.QueueKeys("66\r");
    host.QueueKeys(answer);
    host.QueueKeys("\r");
    host.QueueEmptyPolls(1);
  }
  void Answer(std::string_view keys) {
    host.QueueKeys(keys);
    host.QueueEmptyPolls(1);
  }

  // The caller's places in the table after the game.
  std::vector<std::uint32_t> PlacesOfCaller() const {
    std::vector<std::uint32_t> scores;
    for (int i = 0; i < kHighScorePlaces; ++i) {
      const HighScoreEntry& entry = visit.highScores.slots[static_cast<std::size_t>(i)];
      if (std::strcmp(entry.name.data(), "Ada Lovelace") == 0) scores.push_back(entry.score);
    }
    return scores;
  }

  // How a colour-code text looks when drawn at column 1 of a row.
  static std::string Drawn(const std::string& text) {
    testing::TestHost reference;
    reference.MoveCursor(1, 2);
    ColourPrint(reference, text);
    return reference.Screen().Utf8(2);
  }

  int Count(std::string_view text) const {
    int count = 0;
    for (auto at = host.Output().find(text); at != std::string::npos;
         at = host.Output().find(text, at + 1)) {
      ++count;
    }
    return count;
  }
};

TEST_F(GameLoopTest, ScoreCarriesOverSolvedRounds) {
  WriteWords("NAME\r\nBOB\r\n");
  SeedForStops({{2}, {0}});  // 600, then 400
  Spin('B');
  Solve("BOB");
  Answer("Y");
  Spin('B');  // a new round: B is playable again
  Solve("BOB");
  host.QueueKeys("N");
  PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
           visit.highScores);

  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(visit.game.lastRoundScore, 2u * 600 + 2u * 400);
  EXPECT_EQ(PlacesOfCaller(), std::vector<std::uint32_t>{2000});
  EXPECT_EQ(Count("Play another game ? "), 2);
}

// The result is the score as it stands when the round is solved, not a sum
// of what each round won: a bankrupt before the solve takes the earlier
// rounds' points with it.
TEST_F(GameLoopTest, BankruptBeforeASolveLeavesOnlyWhatFollowedIt) {
  WriteWords("NAME\r\nBOB\r\n");
  SeedForStops({{2}, {kBankruptSegment, 0}});  // 600; then bankrupt, then 400
  Spin('B');
  Solve("BOB");
  Answer("Y");
  Answer("\r");  // bankrupt: no letter asked
  Spin('B');
  Solve("BOB");
  host.QueueKeys("N");
  PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
           visit.highScores);

  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(visit.game.lastRoundScore, 2u * 400);
  EXPECT_EQ(PlacesOfCaller(), std::vector<std::uint32_t>{800});
}

// The solve prompt and the question after a solved round, as the caller sees
// them while the host waits for the answer.
TEST_F(GameLoopTest, SolvePromptAndPlayAgainQuestion) {
  WriteWords("NAME\r\nBOB\r\n");
  SeedForStops({{2}});
  Spin('B');
  Solve("BOB");
  host.QueueKeys("N");
  PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
           visit.highScores);

  ASSERT_EQ(host.ScreensAtInputs().size(), 1u);
  const testing::VirtualScreen& asked = host.ScreensAtInputs()[0];
  EXPECT_EQ(asked.Utf8(22), std::string(29, ' ') + "Enter your solution : " + std::string(29, ' '));
  EXPECT_EQ(asked.At(30, 22).attribute, 0x0F);
  EXPECT_EQ(asked.At(31, 22).attribute, 0x07);
  EXPECT_EQ(asked.At(50, 22).attribute, 0x0F);  // the colon
  EXPECT_EQ(asked.Utf8(23), std::string(80, ' '));
  EXPECT_EQ(asked.Column(), 5);
  EXPECT_EQ(asked.Row(), 23);
  EXPECT_EQ(asked.Attribute(), 0x0E) << "the answer is typed in yellow";

  ASSERT_EQ(host.ScreensAtYesNo().size(), 1u);
  const testing::VirtualScreen& question = host.ScreensAtYesNo()[0];
  EXPECT_EQ(question.Utf8(22, 1, 43), std::string(34, ' ') + "Correct !");
  EXPECT_EQ(question.At(35, 22).attribute, 0x0E);
  EXPECT_EQ(question.Utf8(5, 4, 15), "▌B▐ ▌O▐ ▌B▐ ");
  EXPECT_EQ(question.Utf8(23, 1, 44), std::string(24, ' ') + "Play another game ? ");
  EXPECT_EQ(question.At(25, 23).attribute, 0x0F) << "left so by the pointer's erase";
  EXPECT_EQ(question.At(26, 23).attribute, 0x07);
  for (int row = 5; row <= 15; ++row) {
    EXPECT_NE(question.At(66, row).glyph, 0xFE) << "pointer left on row " << row;
  }
  EXPECT_EQ(host.CountEvents("pause 1500"), 1) << "only the letter's result pauses";
}

TEST_F(GameLoopTest, StoppingAfterABankruptKeepsTheBankedScore) {
  WriteWords("NAME\r\nBOB\r\n");
  SeedForStops({{2}, {kBankruptSegment}});
  Spin('B');
  Solve("BOB");
  Answer("\r");  // Enter: yes, another
  Answer("\r");  // spin: bankrupt, no letter asked
  host.QueueKeys("4\r");
  PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
           visit.highScores);

  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(visit.game.score, 0u);
  EXPECT_EQ(visit.game.lastRoundScore, 1200u);
  EXPECT_EQ(PlacesOfCaller(), std::vector<std::uint32_t>{1200});
  EXPECT_NE(host.Output().find(
                "\xAE Stop current game, you'll get the score from last round (1200) \xAF"),
            std::string::npos);
  EXPECT_EQ(Count("Play another game ? "), 1) << "no question after the stop item";
  EXPECT_EQ(host.Screen().At(66, 5 + kBankruptSegment).glyph, ' ') << "pointer erased at the end";
  EXPECT_EQ(host.Screen().At(66, 5 + kBankruptSegment).attribute, 0x0F);
}

TEST_F(GameLoopTest, StopInTheFirstRoundGivesNoPlaceAndPutsTheBarsBack) {
  visit.settings.showLetterList = true;
  WriteWords("NAME\r\nBOB\r\n");
  host.QueueKeys("4\r");
  PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
           visit.highScores);

  EXPECT_EQ(visit.game.lastRoundScore, 0u);
  EXPECT_TRUE(PlacesOfCaller().empty());
  EXPECT_NE(host.Output().find("(0) \xAF"), std::string::npos);
  EXPECT_EQ(Row(2), Drawn(TitleBarText()));
  EXPECT_EQ(Row(18), Drawn(HelpBarText()));
  EXPECT_EQ(Row(22), std::string(80, ' '));
  EXPECT_EQ(Row(23), std::string(80, ' '));
  // A blank in 0x0F after the last bar leaves that colour for what follows.
  EXPECT_EQ(host.Screen().At(80, 18).attribute, 0x0F);
  EXPECT_EQ(host.Screen().At(1, 22).attribute, 0x0F);
  EXPECT_EQ(host.Screen().At(1, 23).attribute, 0x0F);
  EXPECT_EQ(Count("Play another game"), 0);
}

// The '+' is no part of the answer, but the blank written beside it is.
// Blanks at either end do not count, and a run of them counts as one; the
// rest must be as the puzzle has it.
TEST_F(GameLoopTest, SolutionIsThePuzzleWithoutItsPlusMarks) {
  struct Case {
    const char* answer;
    bool correct;
  };
  for (const Case& c :
       {Case{"GOOD MORNING", true}, Case{"GOOD+MORNING", false}, Case{"GOOD +MORNING", false},
        Case{"GOODMORNING", false}, Case{"GOOD  MORNING", true}, Case{"GOOD MORNING ", true},
        Case{"  GOOD   MORNING  ", true}, Case{"GOOD MORNIN G", false},
        Case{"GOOD MORNING.", false}}) {
    SCOPED_TRACE(c.answer);
    testing::ScratchVisit scratch(dir);
    auto& fresh = scratch.host;
    testing::GameVisit& v = scratch.visit;
    WriteWords("GREETING\r\nGOOD +MORNING\r\n");
    fresh.QueueKeys("66\r");
    fresh.QueueKeys(c.answer);
    fresh.QueueKeys("\r");
    fresh.QueueEmptyPolls(1);  // a wrong answer's pause ends with the typed-ahead keys dropped
    fresh.QueueKeys(c.correct ? "N" : "6\r");
    PlayGame(v.host, v.settings, v.pendingKey, v.wordFilePath, v.game, v.highScores);

    EXPECT_TRUE(fresh.ScriptDone());
    EXPECT_EQ(fresh.CountEvents(std::string("input ") + c.answer), 1);
    EXPECT_EQ(fresh.Output().find("Correct !") != std::string::npos, c.correct);
    EXPECT_EQ(fresh.Screen().Utf8(5, 4, 19), c.correct ? "▌G▐ ▌O▐ ▌O▐ ▌D▐ " : "▌ ▐ ▌ ▐ ▌ ▐ ▌ ▐ ");
    EXPECT_EQ(fresh.Screen().Utf8(7, 4, 11), c.correct ? "▌M▐ ▌O▐ " : "▌ ▐ ▌ ▐ ");
    if (!c.correct) {
      EXPECT_EQ(fresh.ScreenAtPause(1500).Utf8(22, 31, 49), "Sorry, that's wrong");
    }
    EXPECT_EQ(v.game.score, 0u) << "solving earns nothing";
  }
}

TEST(StripLineBreaks, LeavesOutEveryPlusAndKeepsTheRest) {
  EXPECT_EQ(StripLineBreaks("GOOD +MORNING"), "GOOD MORNING");
  EXPECT_EQ(StripLineBreaks("+A++B+"), "AB");
  EXPECT_EQ(StripLineBreaks("IT'S, A-OK."), "IT'S, A-OK.");
  EXPECT_EQ(StripLineBreaks(""), "");
}

TEST_F(GameLoopTest, CommentLineIsCentredAndShownAsTyped) {
  struct Case {
    std::string comment;
    int guillemetColumn;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {std::string(10, 'c'), 33, std::string(10, 'c')},
      {std::string(11, 'c'), 33, std::string(11, 'c')},
      {"", 38, ""},
      {std::string(74, 'c'), 1, std::string(74, 'c')},
      // Longer ones are cut to what fits on the row, or they wrap onto row 23.
      {std::string(75, 'c'), 1, std::string(74, 'c')},
      {std::string(60, 'a') + std::string(19, 'b'), 1, std::string(60, 'a') + std::string(14, 'b')},
      {"100% @X4Fsure\x1B[2J", 30, "100% @X4Fsure·[2J"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    testing::ScratchVisit scratch(dir);
    auto& fresh = scratch.host;
    testing::GameVisit& v = scratch.visit;
    v.settings.commentSpin = c.comment;
    WriteWords("NAME\r\nBOB\r\n");
    EXPECT_THROW(PlayGame(v.host, v.settings, v.pendingKey, v.wordFilePath, v.game, v.highScores),
                 DoorExit);  // the caller hangs up at the menu

    const testing::VirtualScreen& screen = fresh.Screen();
    const int at = c.guillemetColumn;
    const int length = static_cast<int>(std::min<std::size_t>(c.comment.size(), 74));
    EXPECT_EQ(screen.Utf8(22, 1, at - 1), std::string(static_cast<std::size_t>(at - 1), ' '));
    EXPECT_EQ(screen.Utf8(22, at, at + length + 3), "« " + c.shown + " »");
    EXPECT_EQ(screen.At(at, 22).attribute, 0x0E);
    if (length > 0) {
      EXPECT_EQ(screen.At(at + 2, 22).attribute, 0x0F);
    }
    EXPECT_EQ(screen.At(at + length + 3, 22).attribute, 0x0E);
    EXPECT_EQ(fresh.Output().find('\x1B'), std::string::npos);
    EXPECT_EQ(screen.Utf8(23), std::string(80, ' ')) << "nothing ran over onto row 23";
  }
}

// Keys typed while a turn's result stands, and the Enter after the Y that
// starts another round, answer nothing on the screen: they are dropped and
// spin no wheel.
TEST_F(GameLoopTest, KeysTypedDuringResultsAndAfterTheAnswerAreDropped) {
  WriteWords("NAME\r\nBOB\r\n");
  SeedForStops({{2}});
  host.QueueKeys("\r");
  host.QueueEmptyPolls(1);
  host.QueueKeys("B\r\r");  // Enters typed during the result of B
  host.QueueEmptyPolls(1);
  host.QueueKeys("66\rBOBX\r");  // wrong: its pause ...
  host.QueueKeys("\r");          // ... with an Enter typed into it
  host.QueueEmptyPolls(1);
  host.QueueKeys("\rBOB\r");  // the solve item is still the selected one
  host.QueueEmptyPolls(1);
  host.QueueKeys("Y\r");  // another round, and the Enter after the Y
  host.QueueEmptyPolls(1);
  host.QueueKeys("4\r");  // stop at once
  PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
           visit.highScores);

  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(Count("Which consonant"), 1);
  EXPECT_EQ(Count("Bankrupt"), 0);
  EXPECT_EQ(PlacesOfCaller(), std::vector<std::uint32_t>{1200});
}

TEST_F(GameLoopTest, MenuSelectionWrapsBothWays) {
  struct Case {
    const char* keys;
    int item;
  };
  for (const Case& c : {Case{"4", 3}, Case{"44", 2}, Case{"\x1B[D", 3}, Case{"6", 1}, Case{"46", 0},
                        Case{"4\x1B[C", 0}, Case{"6666", 0}, Case{"x6", 1}}) {
    SCOPED_TRACE(c.keys);
    testing::ScratchVisit scratch(dir);
    auto& fresh = scratch.host;
    testing::GameVisit& v = scratch.visit;
    v.settings.commentSpin = "spin comment";
    v.settings.commentVowel = "vowel comment";
    v.settings.commentSolve = "solve comment";
    WriteWords("NAME\r\nBOB\r\n");
    fresh.QueueKeys(c.keys);
    EXPECT_THROW(PlayGame(v.host, v.settings, v.pendingKey, v.wordFilePath, v.game, v.highScores),
                 DoorExit);

    int highlighted = -1;
    for (int item = 0; item < 4; ++item) {
      if (fresh.Screen().At(12 + 15 * item, 20).attribute == 0x1E) {
        EXPECT_EQ(highlighted, -1) << "two items highlighted";
        highlighted = item;
      }
    }
    EXPECT_EQ(highlighted, c.item);
    EXPECT_EQ(fresh.Screen().Utf8(20, 12, 70),
              "  Spin wheel     Buy vowel     Solve puzzle    Stop game   ");
    const char* comments[] = {"spin comment", "vowel comment", "solve comment", "Stop current"};
    EXPECT_NE(fresh.Screen().Utf8(22).find(comments[c.item]), std::string::npos);
  }
}

TEST_F(GameLoopTest, TopBarShowsCategoryAsPlainTextAndTheScore) {
  visit.settings.showLetterList = true;
  WriteWords("Film\x1B[2J 100% @X4F\r\nBOB\r\n");
  SeedForStops({{2}});
  Spin('B');
  RunUntilHangUp([&] {
    PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
             visit.highScores);
  });

  EXPECT_EQ(Row(2, 3, 58), "Category : Film·[2J 100% @X4F" + std::string(27, ' '));
  EXPECT_EQ(host.Screen().At(3, 2).attribute, 0x70);
  EXPECT_EQ(host.Screen().At(14, 2).attribute, 0x71);
  EXPECT_EQ(Row(2, 60, 76), "Score :      1200");
  EXPECT_EQ(host.Screen().At(76, 2).attribute, 0x79);
  // The bar the game lays over the title: its two blocks and blanks in 0x79.
  EXPECT_EQ(Row(2, 1, 2), "█ ");
  EXPECT_EQ(Row(2, 77, 79), "  █");
  EXPECT_EQ(host.Screen().At(1, 2).attribute, 0x0F);
  for (const int column : {2, 77, 78}) EXPECT_EQ(host.Screen().At(column, 2).attribute, 0x79);
  EXPECT_EQ(host.Screen().At(79, 2).attribute, 0x08);
  EXPECT_EQ(Row(18), "█  Letters played :     B" + std::string(53, ' ') + "█ ");
  EXPECT_EQ(host.Screen().At(2, 18).attribute, 0x70);
  EXPECT_EQ(host.Screen().At(79, 18).attribute, 0x08);
  EXPECT_EQ(host.Output().find('\x1B'), std::string::npos);
}

TEST_F(GameLoopTest, SpinDoesNothingWithoutConsonantsLeft) {
  WriteWords("VOWELS\r\nAEIOU\r\n");
  host.QueueKeys("\r");
  RunUntilHangUp([&] {
    PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
             visit.highScores);
  });

  EXPECT_EQ(host.CountEvents("pause 100"), 0);
  EXPECT_EQ(Row(23, 30, 49), "No more consonants !");
  EXPECT_EQ(host.Screen().At(30, 23).attribute, 0x8C);
}

TEST_F(GameLoopTest, VowelItemDoesNothingOnceAllVowelsArePlayed) {
  visit.settings.vowelCost = 0;
  WriteWords("VOWELS\r\nAEIOU\r\n");
  host.QueueKeys("6");
  for (const char vowel : {'A', 'E', 'I', 'O', 'U'}) {
    host.QueueKeys("\r");
    host.QueueEmptyPolls(1);
    host.QueueKey(vowel);
    host.QueueEmptyPolls(1);
  }
  host.QueueKeys("\r");
  RunUntilHangUp([&] {
    PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
             visit.highScores);
  });

  EXPECT_EQ(Count("Which vowel"), 5);
  EXPECT_EQ(Row(5, 4, 23), "▌A▐ ▌E▐ ▌I▐ ▌O▐ ▌U▐ ");
}

TEST_F(GameLoopTest, WordListWithoutAPairIsLoggedAsSuch) {
  WriteWords("ONLY ONE LINE\r\n");
  PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
           visit.highScores);

  ASSERT_EQ(host.Log().size(), 1u);
  EXPECT_EQ(host.Log()[0], "Gyr 1.0 : GYR.WRD holds no puzzles");
  EXPECT_EQ(host.ScreenAtPause(2500).Utf8(22, 20, 61),
            "Word list not found ! Please inform sysop.");
}

TEST_F(GameLoopTest, MissingWordListIsLoggedAndEndsTheGame) {
  host.QueueKeys("\r");  // never read: there is no turn
  PlayGame(visit.host, visit.settings, visit.pendingKey, visit.wordFilePath, visit.game,
           visit.highScores);

  ASSERT_EQ(host.Log().size(), 1u);
  EXPECT_EQ(host.Log()[0], "Gyr 1.0 : GYR.WRD not found");
  EXPECT_EQ(host.ScreenAtPause(2500).Utf8(22, 20, 61),
            "Word list not found ! Please inform sysop.");
  EXPECT_EQ(host.ScreenAtPause(2500).At(20, 22).attribute, 0x0C);
  EXPECT_FALSE(host.ScriptDone());
  EXPECT_EQ(visit.game.lastRoundScore, 0u);
  EXPECT_EQ(Row(2), Drawn(TitleBarText()));
  EXPECT_EQ(Row(22), std::string(80, ' '));
}

}  // namespace
}  // namespace gyr
