/*
 * Checks the buying of a vowel: the price test, the prompt on row 22, the answer on row 23 and
 * what is left in the game state. Each test sets text, score and price with Prepare, queues the
 * caller's keys on a scripted host and then calls BuyVowel, so the whole script must stand ready
 * before the call. Messages are gone from the screen once a purchase ends, so they are read from
 * the picture kept at the pause. Where the script runs out at the prompt, the host hangs up and
 * DoorExit is thrown.
 */
#include <string>

#include "game/GameFixture.h"
#include "game/detail/Vowel.h"

namespace gyr {
namespace {

using testing::GameFixture;

class VowelTest : public GameFixture {
 protected:
  // Takes the visit as an argument so that it also serves the scratch visits. The text has four
  // E's and no other vowel, so an E is found and an A or U is not.
  void Prepare(testing::GameVisit& v, std::uint32_t score, std::int16_t cost) {
    v.game.puzzleText = "BEE+SEE";
    v.game.score = score;
    v.settings.vowelCost = cost;
  }
};

TEST_F(VowelTest, PriceIsTestedAndChargedAsAnUnsigned16BitAmount) {
  struct Case {
    const char* what;
    std::uint32_t score;
    std::int16_t cost;
    bool bought;
    std::uint32_t scoreAfter;
    const char* refusal;  // row 22 from column 16 during the pause
  };
  // -5536 has the same 16 bits as 60000 (65536 - 5536). With 70000 points 10000 are left, and
  // 59999 is one too few; read as signed, the price would be below any score.
  const Case cases[] = {
      {"exactly the price", 250, 250, true, 0, nullptr},
      {"one below the price", 249, 250, false, 249,
       "You can't afford a vowel, they cost 250 points !"},
      {"free vowels", 0, 0, true, 0, nullptr},
      {"a price above 32767", 70000, -5536, true, 10000, nullptr},
      {"a price above 32767 refused", 59999, -5536, false, 59999,
       "You can't afford a vowel, they cost 60000 points !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own host and visit, so that score, played letters and unread keys do not
    // pass to the next one.
    testing::ScratchVisit scratch(dir);
    auto& fresh = scratch.host;
    testing::GameVisit& v = scratch.visit;
    Prepare(v, c.score, c.cost);
    fresh.QueueEmptyPolls(1);
    fresh.QueueKeys("E");
    BuyVowel(v.host, v.settings, v.game);
    EXPECT_EQ(v.game.score, c.scoreAfter);
    EXPECT_EQ(v.game.lettersPlayed['E' - 'A'], c.bought ? 1 : 0);
    if (c.refusal != nullptr) {
      const auto& shown = fresh.ScreenAtPause(1500);
      const std::string refusal(c.refusal);
      // Utf8 takes the row first and then the columns, while At takes the column before the row.
      EXPECT_EQ(shown.Utf8(22, 16, 15 + static_cast<int>(refusal.size())), refusal);
      EXPECT_EQ(shown.At(16, 22).attribute, 0x0F);
      EXPECT_EQ(shown.At(17, 22).attribute, 0x07);
      // The 36 characters before the price start at column 16, which puts its first digit at
      // column 52.
      EXPECT_EQ(shown.At(52, 22).attribute, 0x0E);  // the price
      EXPECT_EQ(fresh.Output().find("Which vowel"), std::string::npos);
      // The queued E is still waiting: a caller who cannot pay is never prompted.
      EXPECT_FALSE(fresh.ScriptDone()) << "no key read";
    } else {
      EXPECT_NE(fresh.Output().find("Which vowel do you want : E"), std::string::npos);
    }
    EXPECT_EQ(fresh.Screen().Utf8(22), std::string(80, ' '));
    EXPECT_EQ(fresh.Screen().Utf8(23), std::string(80, ' '));
  }
}

TEST_F(VowelTest, LowerCaseVowelPlaysItsCapital) {
  visit.settings.showLetterList = true;
  Prepare(visit, 1000, 250);
  host.QueueEmptyPolls(1);
  host.QueueKeys("e");
  BuyVowel(visit.host, visit.settings, visit.game);

  EXPECT_EQ(visit.game.score, 750u);
  EXPECT_EQ(visit.game.lettersPlayed['E' - 'A'], 1);
  // The list gives each letter two columns: B stands at column 25 in the wheel tests, so E is
  // three letters on at 31.
  EXPECT_EQ(host.Screen().At(31, 18).glyph, 'E');
  EXPECT_EQ(host.Screen().At(31, 18).attribute, 0x79);
  // The + sets SEE two rows below BEE. Letters stand four columns apart from column 5, so the E's
  // are at 9 and 13 and the unplayed B and S stay blank.
  EXPECT_EQ(host.Screen().Text(5, 5, 13) + host.Screen().Text(7, 5, 13), "    E   E    E   E");
  const auto& shown = host.ScreenAtPause(1500);
  // The echo keeps the key as typed; only the letter played is made a capital.
  EXPECT_EQ(shown.Utf8(22, 26, 52), "Which vowel do you want : e");
  EXPECT_EQ(shown.Utf8(23, 34, 44), "4 E's found");
}

TEST_F(VowelTest, VowelNotInThePuzzleIsStillCharged) {
  Prepare(visit, 300, 250);
  host.QueueEmptyPolls(1);
  host.QueueKeys("U");
  BuyVowel(visit.host, visit.settings, visit.game);
  EXPECT_EQ(visit.game.score, 50u);
  EXPECT_EQ(visit.game.lettersPlayed['U' - 'A'], 1);
  EXPECT_EQ(host.ScreenAtPause(1500).Utf8(23, 34, 44), "Sorry, no U");
}

// The price is gone before the vowel is named: a refused key leaves it
// charged, and a caller who hangs up at the prompt ends the visit.
TEST_F(VowelTest, RefusedKeysGetTheirMessageAndThePriceStaysCharged) {
  struct Case {
    const char* what;
    int key;
    std::uint8_t echo;  // column 52 of row 22 afterwards
    int column;
    const char* message;
  };
  const Case cases[] = {
      {"consonant", 'y', 'y', 26, "That's a consonant !"},
      {"played", 'A', 'A', 24, "You already played that letter !"},
      {"sign", '?', '?', 32, "That's not a letter !"},
      {"high byte is not echoed", 0xE9, ' ', 32, "That's not a letter !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchVisit scratch(dir);
    auto& fresh = scratch.host;
    testing::GameVisit& v = scratch.visit;
    Prepare(v, 1000, 250);
    v.game.lettersPlayed['A' - 'A'] = 1;
    fresh.QueueEmptyPolls(1);
    fresh.QueueKey(c.key);
    // The refused key is the last one in the script, so the prompt goes on waiting, finds no
    // caller and ends the visit.
    EXPECT_THROW(BuyVowel(v.host, v.settings, v.game), DoorExit);
    EXPECT_EQ(fresh.CountEvents("hangup"), 1);
    const std::string message(c.message);
    EXPECT_EQ(fresh.Screen().Utf8(23, c.column, c.column + static_cast<int>(message.size()) - 1),
              message);
    EXPECT_EQ(fresh.Screen().At(52, 22).glyph, c.echo);
    EXPECT_EQ(v.game.score, 750u);
  }
}

// An arrow at the vowel prompt (the price is already charged) plays no A
// and costs nothing more; the vowel typed after it is the one played.
TEST_F(VowelTest, EscapeSequencesAtThePromptPlayNothing) {
  // Up arrow in both its forms, PgUp and F12. The first two end in A, a vowel that would be played
  // if the sequence were read key by key.
  for (const char* sequence : {"\x1b[A", "\x1bOA", "\x1b[5~", "\x1b[24~"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(sequence)));
    testing::ScratchVisit scratch(dir);
    auto& fresh = scratch.host;
    testing::GameVisit& v = scratch.visit;
    Prepare(v, 1000, 250);
    fresh.QueueEmptyPolls(1);
    fresh.QueueKeys(sequence);
    fresh.QueueKeys("E");
    BuyVowel(v.host, v.settings, v.game);

    EXPECT_TRUE(fresh.ScriptDone());
    EXPECT_EQ(fresh.Output().find("not a letter"), std::string::npos);
    EXPECT_EQ(v.game.lettersPlayed['A' - 'A'], 0);
    EXPECT_EQ(v.game.lettersPlayed['E' - 'A'], 1);
    EXPECT_EQ(v.game.score, 750u);
  }
}

}  // namespace
}  // namespace gyr
