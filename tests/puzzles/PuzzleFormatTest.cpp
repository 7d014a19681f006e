#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/Sink.h"
#include "puzzles/PuzzleCheck.h"
#include "puzzles/PuzzleFormat.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

// The answer a caller types for a GYR.WRD puzzle line.
std::string Answer(const std::string& text) {
  std::string answer;
  for (const char c : text) {
    if (c != '+') answer += c;
  }
  return answer;
}

TEST(PuzzleFormat, LaysOutSolutionsOnTheBoard) {
  struct Case {
    const char* solution;
    const char* text;  // the GYR.WRD puzzle line
  };
  const Case cases[] = {
      {"PHOTOSYNTHESIS", "PHOTOSYNTHESIS"},  // a 14-letter word fills a board line
      {"better late than never", "BETTER LATE +THAN NEVER"},
      {"  EASY   COME,  EASY GO ", "EASY COME, +EASY GO"},  // blanks trimmed, runs made one
      // No room after the 14 letters: that blank starts the line below.
      {"the photosynthesis cycle", "THE +PHOTOSYNTHESIS+ CYCLE"},
      {"don't stop, the rock-and-roll.", "DON'T +STOP, THE +ROCK-AND-ROLL."},
      {"HOSPITAL KITCHEN BATHROOM MOUNTAIN CHAMPION ELEPHANT",
       "HOSPITAL +KITCHEN +BATHROOM +MOUNTAIN +CHAMPION +ELEPHANT"},  // six lines, the most
      // The fewest lines first, then the most even ones.
      {"A BAG OF GOLD COINS", "A BAG OF +GOLD COINS"},
      {"THE LIFE OF THE PARTY", "THE LIFE OF +THE PARTY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solution);
    std::string problem;
    EXPECT_EQ(LayOutSolution(c.solution, problem), c.text);
    EXPECT_EQ(problem, "");
  }
}

TEST(PuzzleFormat, RefusesSolutionsTheBoardCannotShow) {
  struct Case {
    const char* solution;
    const char* problem;  // a part of the message
  };
  const Case cases[] = {
      {"UNCOPYRIGHTABLE", "the word \"UNCOPYRIGHTABLE\" is 15 characters long; at most 14"},
      {"HOSPITAL KITCHENS BATHROOM MOUNTAIN CHAMPION ELEPHANT DINOSAUR",
       "needs more than 6 board lines"},
      // Five lines of 14 cells fit, but not the 68 characters of a GYR.WRD
      // line once the four '+' breaks are added.
      {"UNDERSTANDING INTERNATIONAL ENVIRONMENTAL COMMUNICATION BASKETBALL",
       "would take 70 characters with its '+' breaks; at most 68"},
      {"UNDERSTANDING INTERNATIONAL ENVIRONMENTAL COMMUNICATION ENTERTAINMENT UNDERSTANDING",
       "is 83 characters long; at most 68"},
      {"WHAT?! R2-D2", "cannot show '!', '2', '?'"},
      {"CAF\xC3\x89", "cannot show 0x89, 0xC3"},
      {"ROCK + ROLL", "cannot show '+'"},
      {"STOP\tGO", "cannot show 0x09"},
      {"- ...", "no letters to uncover"},
      {"   ", "no solution after the tab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solution);
    std::string problem;
    EXPECT_EQ(LayOutSolution(c.solution, problem), "");
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

// A list with a bit of everything: each bad line is reported at its number
// and left out, the rest is written in order.
TEST(PuzzleFormat, FormatsAListAndReportsItsBadLines) {
  const testing::TempDir dir;
  const std::string list =
      "# Home-made puzzles\n"               // 1
      "\n"                                  // 2
      "Phrase\tbetter late than never\r\n"  // 3: CR LF
      "   \t  \n"                           // 4: blank
      "Phrase BETTER SAFE THAN SORRY\n"     // 5: no tab
      "\tA KEY\n"                           // 6: no category
      "  \tA KEY\n"                         // 7: blanks only
      + std::string(41, 'C') + "\tA KEY\n"  // 8: category too long
      + std::string(40, 'C') +
      "\tA KEY\n"                          // 9: 40 characters fit
      "  Thing  \t  a door\tknob\n"        // 10: a second tab
      "Thing\tTHE UNCOPYRIGHTABLE BOOK\n"  // 11
      "Place\tthe corner shop";            // 12: no line end
  dir.Write("list.txt", list);
  const std::string path = dir.File("list.txt");
  StringSink out;
  StringSink problems;
  EXPECT_EQ(FormatPuzzleFile(path, out, problems), kCheckProblems);
  EXPECT_EQ(out.Text(), "Phrase\r\nBETTER LATE +THAN NEVER\r\n" + std::string(40, 'C') +
                            "\r\nA KEY\r\nPlace\r\nTHE CORNER +SHOP\r\n");
  EXPECT_EQ(
      problems.Text(),
      path + ":5: no tab between the category and the solution\n" + path +
          ":6: empty category before the tab\n" + path + ":7: empty category before the tab\n" +
          path + ":8: the category is 41 characters long; at most 40 are shown\n" + path +
          ":10: the board cannot show 0x09 (letters A to Z, blanks and , . ' - only)\n" + path +
          ":11: the word \"UNCOPYRIGHTABLE\" is 15 characters long; at most 14 fit on a "
          "board line\n");

  dir.Write("out.wrd", out.Text());
  StringSink check;
  EXPECT_EQ(CheckPuzzleFile(dir.File("out.wrd"), check), kCheckClean) << check.Text();
}

TEST(PuzzleFormat, CleanListGivesStatusZeroAndTrimsTheCategoryAndMark) {
  const testing::TempDir dir;
  dir.Write("list.txt",
            "\xEF\xBB\xBF  Food and Drink \tfish and chips\n");  // a UTF-8 byte-order mark
  StringSink out;
  StringSink problems;
  EXPECT_EQ(FormatPuzzleFile(dir.File("list.txt"), out, problems), kCheckClean);
  EXPECT_EQ(out.Text(), "Food and Drink\r\nFISH AND CHIPS\r\n");
  EXPECT_EQ(problems.Text(), "");
}

// A list typed in UTF-8: accented letters become the plain ones, each named
// once per line in a warning (status 0); a character with no plain letter is
// named in the problem, and bytes that are not UTF-8 are shown in hex.
TEST(PuzzleFormat, AccentedLettersAreWrittenPlainWithAWarning) {
  const testing::TempDir dir;
  dir.Write("list.txt",
            "Food and Drink\tcr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e\n"                                                        // 1: crème brûlée
            "Place\tZ\xC3\xBCrich, K\xC3\xB6ln\xE2\x80\x99s \xC3\xBC\n"  // 2: Zürich, Köln’s ü
            "Phrase\tFORTY \xE2\x82\xAC\n"                               // 3: the euro sign
            "Phrase\tNA\xEF"
            "VE\n");  // 4: Latin-1, not UTF-8
  const std::string path = dir.File("list.txt");
  StringSink out;
  StringSink problems;
  EXPECT_EQ(FormatPuzzleFile(path, out, problems), kCheckProblems);
  EXPECT_EQ(out.Text(), "Food and Drink\r\nCREME BRULEE\r\nPlace\r\nZURICH, +KOLN'S U\r\n");
  EXPECT_EQ(problems.Text(),
            path + ":1: warning: \"\xC3\xA8\" (U+00E8) is written as E\n" + path +
                ":1: warning: \"\xC3\xBB\" (U+00FB) is written as U\n" + path +
                ":1: warning: \"\xC3\xA9\" (U+00E9) is written as E\n" + path +
                ":2: warning: \"\xC3\xBC\" (U+00FC) is written as U\n" + path +
                ":2: warning: \"\xC3\xB6\" (U+00F6) is written as O\n" + path +
                ":2: warning: \"\xE2\x80\x99\" (U+2019) is written as '\n" + path +
                ":3: the board cannot show \"\xE2\x82\xAC\" (U+20AC) (letters A to Z, blanks and , "
                ". ' - only)\n" +
                path +
                ":4: the board cannot show 0xEF (letters A to Z, blanks and , . ' - only)\n");

  dir.Write("plain.txt", "Food and Drink\tcaf\xC3\xA9\n");
  StringSink plainOut;
  StringSink warnings;
  EXPECT_EQ(FormatPuzzleFile(dir.File("plain.txt"), plainOut, warnings), kCheckClean)
      << "a warning is no problem";
  EXPECT_EQ(plainOut.Text(), "Food and Drink\r\nCAFE\r\n");
}

TEST(PuzzleFormat, ListsThatGiveNoFileTheGameCanRead) {
  const testing::TempDir dir;
  struct Case {
    const char* what;
    std::string list;
    int status;
    std::string problem;  // a part of the last message
  };
  std::string many;
  for (int i = 0; i <= 32767; ++i) many += "Thing\tA KEY\n";
  const Case cases[] = {
      {"empty", "", kCheckProblems, ": no puzzles to write"},
      {"only comments", "# nothing yet\n\n", kCheckProblems, ": no puzzles to write"},
      {"all bad", "Thing\tA KEY?\n", kCheckProblems, ": no puzzles to write"},
      {"a line without end", std::string(5000, 'A'), kCheckProblems,
       ":1: the line is 5000 characters"},
      {"beyond the game's count", many, kCheckProblems, ":32768: more than 32767 puzzles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("list.txt", c.list);
    StringSink out;
    StringSink problems;
    EXPECT_EQ(FormatPuzzleFile(dir.File("list.txt"), out, problems), c.status);
    EXPECT_NE(problems.Text().find(c.problem), std::string::npos) << problems.Text();
    if (!out.Text().empty()) {
      dir.Write("out.wrd", out.Text());
      StringSink check;
      EXPECT_EQ(CheckPuzzleFile(dir.File("out.wrd"), check), kCheckClean) << check.Text();
    }
  }
}

TEST(PuzzleFormat, UnreadableListOrUnwritableOutputGivesStatusTwo) {
  const testing::TempDir dir;
  for (const std::string& path : {dir.File("missing.txt"), dir.Path()}) {
    StringSink out;
    StringSink problems;
    EXPECT_EQ(FormatPuzzleFile(path, out, problems), kCheckUnreadable) << path;
    EXPECT_EQ(problems.Text().rfind(path + ": cannot", 0), 0u) << problems.Text();
    EXPECT_EQ(out.Text(), "");
  }

  dir.Write("list.txt", "Thing\tA KEY\n");
  // Every write fails, as on a full disk.
  struct BrokenSink final : Sink {
    void Write(std::string_view) override {}
    bool Flush() override { return false; }
  } broken;
  StringSink problems;
  EXPECT_EQ(FormatPuzzleFile(dir.File("list.txt"), broken, problems), kCheckUnreadable);
  EXPECT_NE(problems.Text().find("could not be written"), std::string::npos) << problems.Text();
}

// Solutions of random words and lengths: whatever is written passes the
// checker and keeps the solution as the answer; whatever is refused really
// needs more than the board has.
TEST(PuzzleFormat, EverythingWrittenPassesTheChecker) {
  static const char* const kWords[] = {"A",
                                       "AN",
                                       "OF",
                                       "THE",
                                       "KEY",
                                       "DON'T",
                                       "ROCK-AND-ROLL",
                                       "STOP,",
                                       "HOUSE",
                                       "BETTER",
                                       "PHOTOSYNTHESIS",
                                       "MOUNTAIN",
                                       "ELEPHANT",
                                       "SUNFLOWERS",
                                       "GO.",
                                       "INTERNATIONAL"};
  std::minstd_rand random(16);
  std::string list;
  std::vector<std::string> solutions;
  for (int i = 0; i < 3000; ++i) {
    const int count = 1 + static_cast<int>(random() % 10);
    std::string solution;
    for (int w = 0; w < count; ++w) {
      if (w > 0) solution += ' ';
      solution += kWords[random() % std::size(kWords)];
    }
    solutions.push_back(solution);
    list += "Thing\t" + solution + "\n";
  }
  const testing::TempDir dir;
  dir.Write("list.txt", list);
  StringSink out;
  StringSink problems;
  FormatPuzzleFile(dir.File("list.txt"), out, problems);
  dir.Write("out.wrd", out.Text());
  StringSink check;
  EXPECT_EQ(CheckPuzzleFile(dir.File("out.wrd"), check), kCheckClean) << check.Text();

  std::size_t laidOut = 0;
  for (std::size_t i = 0; i < solutions.size(); ++i) {
    std::string problem;
    const std::string text = LayOutSolution(solutions[i], problem);
    if (text.empty()) {
      const bool reasonable = problem.find("needs more than 6 board lines") != std::string::npos ||
                              problem.find("; at most 68") != std::string::npos;
      EXPECT_TRUE(reasonable) << solutions[i] << ": " << problem;
      continue;
    }
    ++laidOut;
    EXPECT_EQ(Answer(text), solutions[i]);
  }
  std::size_t lines = 0;
  for (std::size_t at = out.Text().find("\r\n"); at != std::string::npos;
       at = out.Text().find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2 * laidOut);
  EXPECT_GT(laidOut, solutions.size() / 2);  // the sample reaches the layouts, not only refusals
}

}  // namespace
}  // namespace gyr
