/*
 * Checks a turn at the wheel: the walk of the pointer, the bankrupt segment, the consonant prompt
 * and the pay. The spin is random, so a test looks for a seed with the outcome it wants, gives
 * that seed to the host and works out the same spin on a generator of its own. Keys are queued
 * before SpinWheel is called, because the call runs the whole turn through. Steps are counted by
 * their pauses, and messages are read from the picture kept at a pause, since the rows are cleared
 * at the end of a turn.
 */
#include <string>
#include <vector>

#include "game/Board.h"
#include "game/GameFixture.h"
#include "game/Wheel.h"

namespace gyr {
namespace {

using testing::FindSeed;
using testing::GameFixture;
using testing::PredictSpin;
using testing::Spin;

class WheelTest : public GameFixture {
 protected:
  // A round on text with the pointer at from and a seed whose spin stops
  // on a segment that wanted accepts.
  Spin StartRound(const std::string& text, int from, bool (*wanted)(const Spin&)) {
    visit.game.puzzleText = text;
    // DrawBoard puts up the tiles and answers how many consonants are still hidden, the count that
    // SpinWheel goes by.
    visit.game.consonantsLeft = DrawBoard(visit.host, text, false);
    visit.game.wheelPos = static_cast<std::int16_t>(from);
    const auto seed = FindSeed([&](Lcg& lcg) { return wanted(PredictSpin(lcg, from)); });
    host.SeedRandom(seed);
    // A second generator with the same seed, so that working out the spin takes no number from the
    // host's own sequence.
    Lcg lcg(seed);
    return PredictSpin(lcg, from);
  }

  // The pointer waits once for each step, so the number of these pauses is the number of steps.
  int PointerSteps() const { return host.CountEvents("pause 100"); }

  // Rows 5 to 15 of column 66 that show the pointer.
  std::vector<int> PointerRows() const {
    std::vector<int> rows;
    // Segment 0 is on row 5 and segment 10 on row 15, so a segment's row is its number plus 5. All
    // the rows are collected, so a pointer not wiped from an old row shows up as a second entry.
    for (int row = 5; row <= 15; ++row) {
      if (host.Screen().At(66, row).glyph == kPointerGlyph) rows.push_back(row);
    }
    return rows;
  }
};

bool NotBankrupt(const Spin& s) { return s.stop != kBankruptSegment; }
bool Bankrupt(const Spin& s) { return s.stop == kBankruptSegment; }
// A spin takes 10 to 24 steps, and in that range only 11 and 22 bring the pointer back to its
// start on a wheel of 11 segments.
bool FullCircle(const Spin& s) { return s.steps == 11 || s.steps == 22; }

TEST_F(WheelTest, PointerWalksDownWrapsAndStops) {
  const Spin spin = StartRound("BOB", 9, [](const Spin& s) { return s.stop == 2; });
  // From 9 to 2 is 4 steps or 4 plus whole circles; within 10 to 24 that leaves 15, as (9 + 15) %
  // 11 is 2.
  ASSERT_GE(spin.steps, 4) << "from 9 to 2 passes the bottom of the wheel";
  // Leaves a text in another colour on row 22, so that the checks below can tell a cleared row
  // from one never written.
  host.MoveCursor(20, 22);
  host.SetColour(0x1E);
  host.PutString("the comment line");
  host.QueueEmptyPolls(1);
  host.QueueKeys("B");
  SpinWheel(visit.host, visit.settings, visit.game);

  EXPECT_EQ(PointerSteps(), spin.steps);
  EXPECT_EQ(visit.game.wheelPos, 2);
  EXPECT_EQ(PointerRows(), std::vector<int>{7});
  // Each step waits first: at the first pause row 22 is already cleared in
  // 0x0F and no pointer is drawn yet; at the second it stands one row down.
  const auto& shots = host.ScreensAtPauses();
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].screen.Utf8(22), std::string(80, ' '));
  EXPECT_EQ(shots[0].screen.At(1, 22).attribute, 0x0F);
  for (int row = 5; row <= 15; ++row) EXPECT_NE(shots[0].screen.At(66, row).glyph, kPointerGlyph);
  EXPECT_EQ(shots[1].screen.At(66, 15).glyph, kPointerGlyph);  // segment 10
  EXPECT_EQ(host.Screen().At(66, 7).attribute, 0x0F);
  // Both B's of BOB are paid at the 600 of segment 2.
  EXPECT_EQ(visit.game.score, 2u * 600);
  EXPECT_EQ(Row(22), std::string(80, ' '));
  EXPECT_EQ(Row(23), std::string(80, ' '));
}

TEST_F(WheelTest, FullCircleEndsWhereItStarted) {
  const Spin spin = StartRound("BOB", 3, FullCircle);
  host.QueueEmptyPolls(1);
  host.QueueKeys("B");
  SpinWheel(visit.host, visit.settings, visit.game);
  // The end position alone would also fit a pointer that never moved; the step count shows that it
  // went round.
  EXPECT_EQ(PointerSteps(), spin.steps);
  EXPECT_EQ(visit.game.wheelPos, 3);
  EXPECT_EQ(PointerRows(), std::vector<int>{8});
}

TEST_F(WheelTest, BankruptZeroesTheScoreAndAsksForNoLetter) {
  StartRound("BOB", 0, Bankrupt);
  // A score to lose, since a new game's 0 could not show that it was taken away.
  visit.game.score = 4200;
  SpinWheel(visit.host, visit.settings, visit.game);  // no keys: a prompt would hang up

  EXPECT_EQ(visit.game.score, 0u);
  EXPECT_EQ(visit.game.wheelPos, kBankruptSegment);
  const auto& shown = host.ScreenAtPause(2000);
  EXPECT_EQ(shown.Utf8(22, 34, 43), "Bankrupt !");
  EXPECT_EQ(shown.At(34, 22).attribute, 0x0C);
  EXPECT_EQ(host.Output().find("Which"), std::string::npos);
  EXPECT_EQ(visit.game.lettersPlayed, (std::array<std::uint8_t, 26>{}));
  EXPECT_EQ(Row(22), std::string(80, ' '));
}

// From segment 0 a count of 16 steps is bound for the bankrupt segment: then,
// and only then, a coin decides on one new count, which stands as drawn.
TEST_F(WheelTest, BankruptBoundSpinIsRedrawnOnceOnAnOddCoin) {
  struct Case {
    const char* what;
    // Run on a new generator for each seed tried. The && keeps the draws in the order of the spin:
    // count, coin, new count.
    bool (*draws)(Lcg&);
    // Must take as many numbers as the spin does, because the generator it leaves behind is
    // compared with the host's afterwards.
    int (*steps)(Lcg&);
  };
  // A count is 10 plus a number modulo 15, so a remainder of 6 means 16 steps, and 16 % 11 is
  // segment 5, the bankrupt one.
  const Case cases[] = {
      {"not bound for bankrupt: one draw", [](Lcg& l) { return l.Next() % 15 != 6; },
       [](Lcg& l) { return 10 + l.Next() % 15; }},
      {"bound, even coin: stays on bankrupt",
       [](Lcg& l) { return l.Next() % 15 == 6 && l.Next() % 2 == 0; },
       [](Lcg& l) {
         // Passes over the count and the coin; an even coin leaves the 16 steps as they are.
         l.Next();
         l.Next();
         return 16;
       }},
      {"bound, odd coin: new count",
       [](Lcg& l) { return l.Next() % 15 == 6 && l.Next() % 2 == 1 && l.Next() % 15 != 6; },
       [](Lcg& l) {
         l.Next();
         l.Next();
         return 10 + l.Next() % 15;
       }},
      {"bound, odd coin, new count bankrupt too",
       [](Lcg& l) { return l.Next() % 15 == 6 && l.Next() % 2 == 1 && l.Next() % 15 == 6; },
       [](Lcg& l) {
         // Three numbers are used here: the count, the odd coin and a second count that is 16
         // again and is not drawn anew.
         l.Next();
         l.Next();
         l.Next();
         return 16;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchVisit scratch(dir);
    auto& fresh = scratch.host;
    testing::GameVisit& v = scratch.visit;
    v.game.puzzleText = "BOB";
    // No board is drawn in this test, so the two hidden B's are entered by hand.
    v.game.consonantsLeft = 2;
    const auto seed = FindSeed(c.draws);
    Lcg expected(seed);
    const int steps = c.steps(expected);
    fresh.SeedRandom(seed);
    fresh.QueueEmptyPolls(1);
    fresh.QueueKeys("B");
    SpinWheel(v.host, v.settings, v.game);
    EXPECT_EQ(fresh.CountEvents("pause 100"), steps);
    EXPECT_EQ(v.game.wheelPos, steps % 11);
    // Equal next numbers show that the spin drew exactly as many as expected, so a coin thrown
    // when none is due would fail here.
    EXPECT_EQ(fresh.Random(), expected.Next()) << "random numbers drawn";
  }
}

TEST_F(WheelTest, LowerCaseConsonantPlaysItsCapital) {
  visit.settings.showLetterList = true;
  StartRound("BOB", 0, NotBankrupt);
  host.QueueEmptyPolls(1);
  host.QueueKeys("b");
  SpinWheel(visit.host, visit.settings, visit.game);

  EXPECT_EQ(visit.game.lettersPlayed['B' - 'A'], 1);
  EXPECT_EQ(host.Screen().At(25, 18).glyph, 'B');
  EXPECT_EQ(host.Screen().At(25, 18).attribute, 0x79);
  // A tile is three columns wide with a gap of one. The O is not played, so its tile stays empty
  // between the two B's.
  EXPECT_EQ(Row(5, 4, 15), "▌B▐ ▌ ▐ ▌B▐ ");
  const auto& shown = host.ScreenAtPause(1500);
  EXPECT_EQ(shown.Utf8(22, 24, 54), "Which consonant do you want : b");
  EXPECT_EQ(shown.At(24, 22).attribute, 0x0F);
  EXPECT_EQ(shown.At(25, 22).attribute, 0x07);
  EXPECT_EQ(shown.At(54, 22).attribute, 0x0E);
}

TEST_F(WheelTest, KeysTypedDuringTheSpinAreDropped) {
  StartRound("BOYS", 0, NotBankrupt);
  host.QueueKeys("T");  // typed ahead: flushed before the prompt
  // The empty poll ends the flush of typed-ahead keys; without it the y would be thrown away
  // together with the T.
  host.QueueEmptyPolls(1);
  host.QueueKeys("y");
  SpinWheel(visit.host, visit.settings, visit.game);
  EXPECT_EQ(visit.game.lettersPlayed['T' - 'A'], 0);
  EXPECT_EQ(visit.game.lettersPlayed['Y' - 'A'], 1) << "Y is a consonant";
  // BOYS starts with three hidden consonants, B, Y and S, and the Y takes one off.
  EXPECT_EQ(visit.game.consonantsLeft, 2);
}

TEST_F(WheelTest, ConsonantNotInThePuzzleIsRecordedAndEarnsNothing) {
  StartRound("BOB", 0, NotBankrupt);
  host.QueueEmptyPolls(1);
  host.QueueKeys("Z");
  SpinWheel(visit.host, visit.settings, visit.game);
  EXPECT_EQ(visit.game.lettersPlayed['Z' - 'A'], 1);
  EXPECT_EQ(visit.game.score, 0u);
  EXPECT_EQ(host.ScreenAtPause(1500).Utf8(23, 34, 44), "Sorry, no Z");
}

// Each refused key leaves its message on row 23 and the prompt waiting; the
// caller then hangs up, which ends the visit instead of the prompt.
TEST_F(WheelTest, RefusedKeysGetTheirMessageAndThePromptWaits) {
  struct Case {
    const char* what;
    int key;
    // This prompt echoes a high byte, where the vowel prompt leaves the column blank.
    std::uint8_t echo;  // column 54 of row 22 afterwards
    int column;
    const char* message;
  };
  const Case cases[] = {
      {"vowel", 'e', 'e', 32, "That's a vowel !"},
      {"played", 'C', 'C', 24, "You already played that letter !"},
      {"digit", '7', '7', 32, "That's not a letter !"},
      {"Enter is not echoed", '\r', ' ', 32, "That's not a letter !"},
      {"high byte is echoed", 0xE1, 0xE1, 32, "That's not a letter !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchVisit scratch(dir);
    auto& fresh = scratch.host;
    testing::GameVisit& v = scratch.visit;
    v.game.puzzleText = "CAB";
    v.game.consonantsLeft = 2;
    v.game.lettersPlayed['C' - 'A'] = 1;
    // The spin has to miss the bankrupt segment, or there would be no prompt to refuse the key.
    fresh.SeedRandom(FindSeed([](Lcg& l) { return NotBankrupt(PredictSpin(l, 0)); }));
    fresh.QueueEmptyPolls(1);
    fresh.QueueKey(c.key);
    EXPECT_THROW(SpinWheel(v.host, v.settings, v.game), DoorExit);
    EXPECT_EQ(fresh.CountEvents("hangup"), 1);
    const std::string message(c.message);
    EXPECT_EQ(fresh.Screen().Utf8(23, c.column, c.column + static_cast<int>(message.size()) - 1),
              message);
    EXPECT_EQ(fresh.Screen().At(c.column, 23).attribute, 0x0F);
    EXPECT_EQ(fresh.Screen().At(54, 22).glyph, c.echo);
    // The letter stays marked once, and the refused E is not marked at all.
    EXPECT_EQ(v.game.lettersPlayed['C' - 'A'], 1);
    EXPECT_EQ(v.game.lettersPlayed['E' - 'A'], 0);
    EXPECT_EQ(v.game.score, 0u);
  }
}

// The caller has just used the arrows on the game menu: a cursor or
// function key at the prompt is taken whole, plays none of its letters and
// shows nothing; the consonant typed after it is the one played.
TEST_F(WheelTest, EscapeSequencesAtThePromptPlayNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;  // arriving with empty polls between them
  };
  // Read key by key, several of these would play their last letter: C is in the puzzle, and D and
  // P would count as consonants not found. The others would bring up a refusal for a vowel, a
  // digit or a sign.
  const Case cases[] = {
      {"right", {"\x1b[C"}},
      {"up", {"\x1b[A"}},
      {"application-mode left", {"\x1bOD"}},
      {"PgDn", {"\x1b[6~"}},
      {"F5", {"\x1b[15~"}},
      {"F1", {"\x1bOP"}},
      {"with a modifier", {"\x1b[1;5C"}},
      {"split after the ESC", {"\x1b", "[C"}},
      {"split in the digits", {"\x1b[1", "5~"}},
      {"two in a row", {"\x1b[D\x1b[C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchVisit scratch(dir);
    auto& fresh = scratch.host;
    testing::GameVisit& v = scratch.visit;
    v.game.puzzleText = "CAB";
    v.game.consonantsLeft = DrawBoard(v.host, "CAB", false);
    fresh.SeedRandom(FindSeed([](Lcg& l) { return NotBankrupt(PredictSpin(l, 0)); }));
    fresh.QueueEmptyPolls(1);
    for (const std::string& piece : c.pieces) {
      fresh.QueueKeys(piece);
      // In the split cases these polls fall inside a sequence, and the prompt must still join its
      // parts after 200 of them.
      fresh.QueueEmptyPolls(200);
    }
    fresh.QueueKeys("B");
    SpinWheel(v.host, v.settings, v.game);

    EXPECT_TRUE(fresh.ScriptDone());
    EXPECT_EQ(fresh.Output().find("not a letter"), std::string::npos);
    // Gathers every letter marked as played, so that a stray one from a sequence shows up beside
    // the B.
    std::string played;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (v.game.lettersPlayed[static_cast<std::size_t>(letter - 'A')] != 0) played += letter;
    }
    EXPECT_EQ(played, "B");
    // CAB has one B, so the score is the value of the segment just once.
    const auto paid = kWheelValues[static_cast<std::size_t>(v.game.wheelPos)];
    EXPECT_EQ(v.game.score, static_cast<std::uint32_t>(paid));
  }
}

// A lone ESC is a key of its own: not a letter.
TEST_F(WheelTest, LoneEscAtThePromptIsNotALetter) {
  StartRound("CAB", 0, NotBankrupt);
  host.QueueEmptyPolls(1);
  host.QueueKey(0x1B);
  EXPECT_THROW(SpinWheel(visit.host, visit.settings, visit.game), DoorExit);
  EXPECT_EQ(Row(23, 32, 52), "That's not a letter !");
  EXPECT_EQ(visit.game.score, 0u);
}

TEST_F(WheelTest, NoSpinOnceEveryConsonantIsPlayed) {
  visit.game.puzzleText = "B7";  // the 7 keeps a consonant hidden for good
  visit.game.consonantsLeft = 1;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // Marks all 21 consonants, Y among them, and leaves the vowels unplayed.
    if (letter != 'A' && letter != 'E' && letter != 'I' && letter != 'O' && letter != 'U') {
      visit.game.lettersPlayed[static_cast<std::size_t>(letter - 'A')] = 1;
    }
  }
  host.MoveCursor(10, 22);
  host.PutString("comment line");
  host.SeedRandom(5);
  SpinWheel(visit.host, visit.settings, visit.game);  // no keys: waiting for one would hang up

  EXPECT_TRUE(host.Pauses().empty());
  EXPECT_EQ(host.CountEvents("hangup"), 0);
  // The host's next number is still the first of its seed, so the turn ended before any spin was
  // drawn.
  EXPECT_EQ(host.Random(), Lcg(5).Next()) << "no random number drawn";
  EXPECT_EQ(Row(22), std::string(80, ' '));
  EXPECT_EQ(Row(23), std::string(80, ' '));
}

}  // namespace
}  // namespace gyr
