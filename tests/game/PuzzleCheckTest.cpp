/*
 * Runs CheckPuzzleFile over puzzle files and compares both the status it returns and the text it
 * writes to a string stream. A table of fixture files, one Case each, drives the parameterised
 * test, which looks for a message at each expected line. The later tests mostly write their own
 * files into a temporary directory and check warnings, the summary, unreadable paths and the
 * limits on output and file size. The last one holds the shipped word file to the same check and
 * to CR LF line ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/PuzzleCheck.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

const std::string kFixtures = std::string(GYR_SOURCE_DIR) + "/tests/game/fixtures/puzzlecheck/";

// The last line counts with or without a final line end, and empty text gives no lines at all, so
// the size of the result is the number of messages printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One expected problem: its line (0 for the file as a whole) and a phrase of
// its message.
struct Problem {
  int line;
  std::string phrase;
};

// A clean file has an empty problem list, which makes the test demand that nothing is printed for
// it.
struct Case {
  std::string file;
  int status;
  std::vector<Problem> problems;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, so a
// failure names the file instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.file; }

class PuzzleCheckFixture : public ::testing::TestWithParam<Case> {};

// Every expected problem is reported at its line, and nothing else is.
TEST_P(PuzzleCheckFixture, ReportsExactlyItsProblems) {
  const Case& c = GetParam();
  const std::string path = kFixtures + c.file;
  std::ostringstream out;
  EXPECT_EQ(CheckPuzzleFile(path, out), c.status);
  const std::vector<std::string> lines = Lines(out.str());
  // The loop below only looks for what is expected, so this count is what catches an extra
  // message.
  EXPECT_EQ(lines.size(), c.problems.size()) << out.str();
  for (const Problem& problem : c.problems) {
    std::string prefix = path + ":";
    if (problem.line != 0) prefix += std::to_string(problem.line) + ":";
    prefix += ' ';
    bool found = false;
    for (const std::string& line : lines) {
      // Searching backwards from position 0 can match only at the start, so this tests that the
      // line begins with the prefix.
      if (line.rfind(prefix, 0) == 0 && line.find(problem.phrase) != std::string::npos) {
        found = true;
      }
    }
    EXPECT_TRUE(found) << "missing " << prefix << "..." << problem.phrase << " in\n" << out.str();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PuzzleCheckFixture,
    ::testing::Values(
        // 40-character category, 68-character line, 6 board lines, 14 cells,
        // a leading '+', blanks before and after '+', shown signs.
        Case{"clean-crlf.wrd", kCheckClean, {}},
        Case{"clean-lf.wrd", kCheckClean, {}},  // LF only, no final line end
        // The game reads nothing after a DOS end-of-file byte, nor does the check.
        Case{"eof-byte.wrd", kCheckClean, {}},
        Case{"empty.wrd", kCheckProblems, {{0, "no category/puzzle pair"}}},
        Case{"one-line.wrd", kCheckProblems, {{0, "no category/puzzle pair"}}},
        Case{"odd-lines.wrd", kCheckProblems, {{3, "category without a puzzle"}}},
        Case{"long-line.wrd", kCheckProblems, {{2, "69 characters long; at most 68"}}},
        Case{"long-category.wrd", kCheckProblems, {{1, "category is 41 characters"}}},
        Case{"empty-category.wrd", kCheckProblems, {{1, "empty category line"}}},
        Case{"control-category.wrd",
             kCheckProblems,
             {{1, "control characters in the category: 0x09"}}},
        // A bare CR joins two lines, so the pairing shifts after it.
        Case{"lone-cr.wrd",
             kCheckProblems,
             {{1, "CR without LF"}, {2, "lower-case letters"}, {3, "category without a puzzle"}}},
        Case{"empty-puzzle.wrd", kCheckProblems, {{2, "empty puzzle line"}}},
        Case{"no-letters.wrd", kCheckProblems, {{2, "no letters to uncover"}}},
        Case{"board-lines.wrd", kCheckProblems, {{2, "7 board lines; at most 6"}}},
        Case{"cells.wrd", kCheckProblems, {{2, "board line 1 has 18 cells"}}},
        Case{"lower-case.wrd", kCheckProblems, {{2, "lower-case letters 's', 't', 'u', 'y'"}}},
        Case{"not-letters.wrd", kCheckProblems, {{2, "not '0', '1'"}, {4, "not '!', '?'"}}},
        Case{"broken-word.wrd",
             kCheckProblems,
             {{2, "splits the word \"SUN+FLOWER\""}, {4, "splits the word \"BAD,+UGLY\""}}},
        Case{"two-blanks.wrd", kCheckProblems, {{2, "blanks on both sides"}}},
        Case{"edge-blanks.wrd",
             kCheckProblems,
             {{2, "starts with a blank"}, {4, "ends with a blank"}}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // GoogleTest allows only letters, digits and underscores here, so "clean-crlf.wrd" becomes
      // "cleancrlf". File names must still differ once the extension and hyphens are gone, as test
      // names have to be unique.
      std::string name;
      for (const char c : info.param.file.substr(0, info.param.file.find('.'))) {
        if (c != '-') name += c;
      }
      return name;
    });

// What keeps the rules but hurts play is a warning: printed only when asked
// for, and never a reason for a status other than clean.
TEST(PuzzleCheck, WarnsAboutWhatHurtsPlayAndSumsUpTheFile) {
  const testing::TempDir dir;
  dir.Write("PLAY.WRD",
            "Phrase\r\nRED FOX +RUNS\r\n"
            "Phrase\r\nRED +FOX RUNS\r\n"  // the same solution, broken elsewhere
            "Food\r\nSPLIT  CAKE\r\n"      // two blanks in a row
            "Word\r\nABBA\r\n"             // one consonant
            "Word\r\nBCD FGH\r\n");
  const std::string path = dir.File("PLAY.WRD");

  // Without the third argument neither warnings nor the summary are printed, so the three warnings
  // expected further down leave this output empty.
  std::ostringstream plain;
  EXPECT_EQ(CheckPuzzleFile(path, plain), kCheckClean);
  EXPECT_EQ(plain.str(), "");

  std::ostringstream out;
  EXPECT_EQ(CheckPuzzleFile(path, out, PuzzleCheckOutput{true, true}), kCheckClean);
  const std::vector<std::string> expected = {
      path + ":4: warning: the same solution as the puzzle on line 2",
      path + ":6: warning: two blanks in a row, which the caller has to type as well",
      path +
          ":8: warning: only 1 different consonant ('B'): few spins before nothing is left to "
          "uncover",
      path +
          ": 5 puzzles in 3 categories; the largest board has 2 lines (line 2), the widest line "
          "11 cells (line 6); 0 problems, 3 warnings",
  };
  EXPECT_EQ(Lines(out.str()), expected);
}

TEST(PuzzleCheck, SummaryCountsProblemsAndWarningsApart) {
  const testing::TempDir dir;
  dir.Write("MIXED.WRD", "Word\r\nabc\r\nWord\r\nBOB\r\n");
  std::ostringstream out;
  EXPECT_EQ(CheckPuzzleFile(dir.File("MIXED.WRD"), out, PuzzleCheckOutput{true, true}),
            kCheckProblems);
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 3u) << out.str();
  EXPECT_NE(lines[0].find(":2: lower-case letters"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(":4: warning: only 1 different consonant"), std::string::npos)
      << lines[1];
  EXPECT_EQ(lines[2], dir.File("MIXED.WRD") +
                          ": 2 puzzles in 1 category; the largest board has 1 "
                          "line (line 2), the widest line 3 cells (line 2); 1 "
                          "problem, 1 warning");
}

TEST(PuzzleCheck, UnreadableFileGivesStatusTwoAndOneMessage) {
  const testing::TempDir dir;
  // A missing file and a directory are two different ways to fail, and both must end in the same
  // status.
  for (const std::string& path : {dir.File("MISSING.WRD"), dir.Path()}) {
    std::ostringstream out;
    EXPECT_EQ(CheckPuzzleFile(path, out), kCheckUnreadable) << path;
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 1u) << out.str();
    EXPECT_EQ(lines[0].rfind(path + ": cannot", 0), 0u) << lines[0];
  }
}

TEST(PuzzleCheck, BinaryFileStopsPrintingAfterTheLimit) {
  const testing::TempDir dir;
  std::string bytes;
  // Each round holds one LF, so this makes about 2000 lines, nearly all of them 254 characters
  // long and far over the limit of 68.
  for (int round = 0; round < 2000; ++round) {
    for (int b = 0; b < 256; ++b) {
      if (b != 0x1A) bytes += static_cast<char>(b);  // that byte would end the file
    }
  }
  dir.Write("BINARY.WRD", bytes);
  std::ostringstream out;
  EXPECT_EQ(CheckPuzzleFile(dir.File("BINARY.WRD"), out), kCheckProblems);
  const std::vector<std::string> lines = Lines(out.str());
  // The messages shown up to the limit, plus the closing line that tells of the rest.
  ASSERT_EQ(lines.size(), kCheckMaxShown + 1);
  EXPECT_NE(lines.back().find("more problems not shown"), std::string::npos) << lines.back();
  // Unprintable bytes never reach the terminal raw.
  for (const std::string& line : lines) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the comparison without
    // the cast.
    for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
  }
}

TEST(PuzzleCheck, FileBeyondTheGamesLineCountStopsTheCheck) {
  const testing::TempDir dir;
  std::string many;
  for (int pair = 0; pair < 33000; ++pair) many += "Thing\r\nA KEY\r\n";
  dir.Write("MANY.WRD", many);
  dir.Write("HUGE.WRD", std::string(6'000'000, 'A'));  // one line, no line end

  std::ostringstream out;
  EXPECT_EQ(CheckPuzzleFile(dir.File("MANY.WRD"), out), kCheckProblems);
  EXPECT_EQ(out.str(), dir.File("MANY.WRD") +
                           ":65536: the file holds more than 65535 lines, more than the game can "
                           "count; checking stops here\n");

  // Empties the stream, or the first file's message would be counted with the second's.
  out.str("");
  EXPECT_EQ(CheckPuzzleFile(dir.File("HUGE.WRD"), out), kCheckProblems);
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 1u) << out.str();
  EXPECT_NE(lines[0].find("larger than"), std::string::npos) << lines[0];
}

TEST(PuzzleCheck, ShippedPuzzleFileIsCleanWithCrLfLineEnds) {
  const std::string path = std::string(GYR_SOURCE_DIR) + "/data/GYR.WRD";
  std::ostringstream out;
  EXPECT_EQ(CheckPuzzleFile(path, out), kCheckClean);
  EXPECT_EQ(out.str(), "");

  // Binary mode keeps the CRs, which a text-mode read on Windows would drop.
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // On an empty string size() - 2 would wrap around and substr would throw.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
    }
  }
}

}  // namespace
}  // namespace gyr
