/*
 * Checks how a puzzle, a category line followed by a text line, is drawn from a word file and how
 * its lines are cut on the way. A typical test writes a small file with WriteWords, calls
 * LoadPuzzle and compares the two texts left in visit.game. Where the draw is predicted, the host
 * is seeded just before the load. pairsDrawn carries over from load to load, so a test that needs
 * a first draw clears it. The last two tests take the line-end cut and the line reader by
 * themselves.
 */
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/GameFixture.h"
#include "game/Puzzle.h"
#include "puzzles/TextLineReader.h"

namespace gyr {
namespace {

using testing::GameFixture;
using Pair = std::pair<std::string, std::string>;

class PuzzleTest : public GameFixture {
 protected:
  // Every pair that the file can give, found by loading it with many seeds.
  std::set<Pair> DrawablePairs() {
    std::set<Pair> pairs;
    // pairsDrawn is not cleared between seeds, so the draws go on as one long visit; with the one
    // or two pairs of the cases below, 200 loads go round the file many times.
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
      host.SeedRandom(seed);
      // Placeholders: a load that answered true without setting the texts would put "?" into the
      // set and fail the comparison.
      visit.game.puzzleCategory = "?";
      visit.game.puzzleText = "?";
      if (!LoadPuzzle(visit.host, visit.wordFilePath, visit.game)) {
        // The ASSERT macros need a function that returns nothing, hence a recorded failure and a
        // break, which also keeps one bad file from being reported 200 times.
        ADD_FAILURE() << "no pair loaded with seed " << seed;
        break;
      }
      pairs.insert({visit.game.puzzleCategory, visit.game.puzzleText});
    }
    return pairs;
  }
};

TEST_F(PuzzleTest, PairsFollowTheShapeOfTheFile) {
  // The two sides of the reader's limit: 68 characters and the line end just fill a piece of 69,
  // while 69 characters leave no room for the line end.
  const std::string x68(68, 'X');
  const std::string x69(69, 'X');
  struct Case {
    const char* what;
    std::string file;
    std::set<Pair> pairs;
  };
  // The sets are compared whole, so a pair too many fails as well as a missing one. In the
  // 69-character case the reader gives LONG, the 69 X's, an empty line, C and D: two pairs, with D
  // left over as an odd last line. The text also loses its last X, because a puzzle text keeps 68
  // characters.
  const std::vector<Case> cases = {
      {"two lines", "ANIMAL\r\nCAT\r\n", {{"ANIMAL", "CAT"}}},
      {"odd last line never drawn", "ANIMAL\r\nCAT\r\nLONELY\r\n", {{"ANIMAL", "CAT"}}},
      {"blank puzzle line", "ANIMAL\r\n\r\n", {{"ANIMAL", ""}}},
      {"blank line shifts the pairing",
       "ANIMAL\r\n\r\nPLACE\r\nROME\r\n",
       {{"ANIMAL", ""}, {"PLACE", "ROME"}}},
      {"no line end after the last line", "A\r\nB\r\nC\r\nD", {{"A", "B"}, {"C", "D"}}},
      {"bare LF line ends", "A\nB\nC\nD\n", {{"A", "B"}, {"C", "D"}}},
      {"68 characters and CR LF read whole",
       "LONG\r\n" + x68 + "\r\nC\r\nD\r\n",
       {{"LONG", x68}, {"C", "D"}}},
      // 69 characters fill a whole piece: the line end comes as an empty
      // line of its own and every later line moves one place.
      {"69 characters read as two lines",
       "LONG\r\n" + x69 + "\r\nC\r\nD\r\n",
       {{"LONG", x68}, {"", "C"}}},
      {"blanks and small letters kept",
       "Fun Film \r\nGood day  \r\n",
       {{"Fun Film ", "Good day  "}}},
      // Old editors end a file with a DOS end-of-file byte; nothing after it counts.
      {"ends at the end-of-file byte", "A\r\nB\r\n\x1a\r\nC\r\nD\r\n", {{"A", "B"}}},
      {"end-of-file byte inside a line",
       "A\r\nBC\x1a"
       "D\r\nE\r\nF\r\n",
       {{"A", "BC"}}},
      {"category cut to 40", std::string(45, 'C') + "\r\nCAT\r\n", {{std::string(40, 'C'), "CAT"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWords(c.file);
    EXPECT_EQ(DrawablePairs(), c.pairs);
  }
}

TEST_F(PuzzleTest, DrawsThePairOfTheNextRandomNumber) {
  WriteWords("C0\r\nP0\r\nC1\r\nP1\r\nC2\r\nP2\r\nC3\r\nP3\r\nC4\r\nP4\r\n");
  for (std::uint32_t seed : {1u, 2u, 7u, 1234u, 99999u}) {
    visit.game.pairsDrawn.clear();  // the first draw of a visit
    host.SeedRandom(seed);
    Lcg expected(seed);
    // Nothing is drawn yet, so the first number modulo the five pairs is the index itself: seed 1
    // gives 346, and 346 % 5 draws C1 and P1.
    const int index = expected.Next() % 5;
    ASSERT_TRUE(LoadPuzzle(visit.host, visit.wordFilePath, visit.game));
    EXPECT_EQ(visit.game.puzzleCategory, "C" + std::to_string(index));
    EXPECT_EQ(visit.game.puzzleText, "P" + std::to_string(index));
    EXPECT_EQ(host.Random(), expected.Next()) << "one random number per load";
  }
}

TEST_F(PuzzleTest, FileWithoutAPairAnswersFalseAndKeepsTheTexts) {
  struct Case {
    const char* what;
    // Keeps a missing file apart from an empty one, since both have an empty file text here.
    bool create;
    std::string file;
  };
  // The literal is split after \x1a because a hex escape takes in every hex digit that follows,
  // and the A would become part of it.
  for (const Case& c : {Case{"missing", false, ""}, Case{"empty", true, ""},
                        Case{"one line", true, "ONLY\r\n"}, Case{"one line end", true, "\r\n"},
                        Case{"two lines after an end-of-file byte", true,
                             "\x1a"
                             "A\r\nB\r\n"}}) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so that the missing file cannot be one written by another case.
    testing::TempDir other;
    visit.wordFilePath = other.File("GYR.WRD");
    if (c.create) other.Write("GYR.WRD", c.file);
    visit.game.puzzleCategory = "OLD CATEGORY";
    visit.game.puzzleText = "OLD+TEXT";
    PuzzleFileProblem problem = PuzzleFileProblem::None;
    EXPECT_FALSE(LoadPuzzle(visit.host, visit.wordFilePath, visit.game, &problem));
    EXPECT_EQ(problem, c.create ? PuzzleFileProblem::NoPuzzles : PuzzleFileProblem::Missing);
    EXPECT_EQ(visit.game.puzzleCategory, "OLD CATEGORY");
    EXPECT_EQ(visit.game.puzzleText, "OLD+TEXT");
  }
  EXPECT_TRUE(host.Events().empty()) << "nothing shown or logged";
}

// The line count is 16 bits wide: a file of more lines counts 65535 of them
// rather than wrapping round to a count with no pair in it.
TEST_F(PuzzleTest, FileOfMoreThan65535LinesStillGivesItsPairs) {
  // 32768 pairs make 65536 lines, the first count that 16 bits would wrap to 0.
  std::string file;
  for (int pair = 0; pair < 32768; ++pair) {
    file += "C" + std::to_string(pair) + "\r\nP" + std::to_string(pair) + "\r\n";
  }
  WriteWords(file);  // 65536 lines
  host.SeedRandom(77);
  // 65535 counted lines make 32767 whole pairs, so the last one, C32767, is out of reach. Seed 77
  // gives 26665, and C26665 is expected.
  const int index = Lcg(77).Next() % 32767;
  ASSERT_TRUE(LoadPuzzle(visit.host, visit.wordFilePath, visit.game));
  EXPECT_EQ(visit.game.puzzleCategory, "C" + std::to_string(index));
  EXPECT_EQ(visit.game.puzzleText, "P" + std::to_string(index));
}

// A visit plays every pair once before any comes again, in an order the
// seed decides; a file that changes its number of pairs starts afresh.
TEST_F(PuzzleTest, NoPairComesTwiceUntilAllHaveBeenPlayed) {
  WriteWords("C0\r\nP0\r\nC1\r\nP1\r\nC2\r\nP2\r\nC3\r\nP3\r\nC4\r\nP4\r\n");
  // Each call plays a visit from its start: it forgets the pairs drawn and seeds again, so two
  // calls with one seed can be compared.
  const auto drawOrder = [&](std::uint32_t seed, int rounds) {
    visit.game.pairsDrawn.clear();
    host.SeedRandom(seed);
    std::vector<std::string> order;
    for (int i = 0; i < rounds; ++i) {
      EXPECT_TRUE(LoadPuzzle(visit.host, visit.wordFilePath, visit.game));
      order.push_back(visit.game.puzzleText);
    }
    return order;
  };
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<std::string> order = drawOrder(seed, 10);
    // Ten draws from five pairs are two passes. Each half must hold five different texts, but the
    // last pair of one pass may open the next.
    EXPECT_EQ(std::set<std::string>(order.begin(), order.begin() + 5).size(), 5u);
    EXPECT_EQ(std::set<std::string>(order.begin() + 5, order.end()).size(), 5u)
        << "a second pass over the file once all were played";
    EXPECT_EQ(drawOrder(seed, 10), order) << "the same seed gives the same order";
  }

  // Leaves four pairs marked as drawn when the file shrinks to two. Both new pairs must still come
  // in the next two loads, so the old marks may not count against them.
  drawOrder(3, 4);  // four of five played
  WriteWords("C0\r\nP0\r\nC1\r\nP1\r\n");
  std::set<std::string> seen;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(LoadPuzzle(visit.host, visit.wordFilePath, visit.game));
    seen.insert(visit.game.puzzleText);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"P0", "P1"}));
}

// Both files hold one pair, so the change in the number of pairs cannot be what brings the new
// text; the lines themselves must be read again.
TEST_F(PuzzleTest, ReadsTheFileAfreshOnEveryCall) {
  WriteWords("FIRST\r\nONE\r\n");
  ASSERT_TRUE(LoadPuzzle(visit.host, visit.wordFilePath, visit.game));
  EXPECT_EQ(visit.game.puzzleText, "ONE");
  WriteWords("SECOND\r\nTWO\r\n");
  ASSERT_TRUE(LoadPuzzle(visit.host, visit.wordFilePath, visit.game));
  EXPECT_EQ(visit.game.puzzleCategory, "SECOND");
  EXPECT_EQ(visit.game.puzzleText, "TWO");
}

TEST(CutAtLineEnd, EndsTheTextAtItsFirstCrOrLf) {
  struct Case {
    std::string text;
    std::string cut;
  };
  // A lone CR ends the text here, though the reader below passes it on as a character: "A\rB\n" is
  // cut to "A".
  for (const Case& c : {Case{"AB\r\n", "AB"}, Case{"AB\n", "AB"}, Case{"A\rB\n", "A"},
                        Case{"AB", "AB"}, Case{"\n", ""}, Case{"", ""}}) {
    std::string text = c.text;
    CutAtLineEnd(text);
    EXPECT_EQ(text, c.cut);
  }
}

TEST(TextLineReader, ReadsPiecesOfAtMost69Characters) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> pieces;
  };
  // A piece keeps its line end as a single LF, which tells a finished line from a part of a long
  // one: 150 letters come as 69, 69 and 12 with the LF.
  const std::vector<Case> cases = {
      {"CR LF is one line end", "AB\r\nCD\r\n", {"AB\n", "CD\n"}},
      {"a lone CR is a character", "A\rB\n", {"A\rB\n"}},
      {"last line without an end", "AB\nCD", {"AB\n", "CD"}},
      {"long line in pieces",
       std::string(150, 'L') + "\r\n",
       {std::string(69, 'L'), std::string(69, 'L'), std::string(12, 'L') + "\n"}},
      {"69 characters leave the line end to the next read",
       std::string(69, 'L') + "\r\n",
       {std::string(69, 'L'), "\n"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    dir.Write("F.TXT", c.file);
    TextLineReader reader(dir.File("F.TXT"));
    ASSERT_TRUE(reader.IsOpen());
    std::vector<std::string> pieces;
    std::string line;
    while (reader.ReadLine(line)) pieces.push_back(line);
    EXPECT_EQ(pieces, c.pieces);
    // The read that finds no more text also empties the string, so no old line is left in it.
    EXPECT_TRUE(line.empty());
  }
}

}  // namespace
}  // namespace gyr
