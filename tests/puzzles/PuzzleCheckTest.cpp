#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/Sink.h"
#include "puzzles/PuzzleCheck.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

const std::string kFixtures = std::string(GYR_SOURCE_DIR) + "/tests/puzzles/fixtures/puzzlecheck/";

// getline makes no extra entry for the last line end, so "a\nb\n" gives two lines and an empty
// text gives none. The tests count messages by the size of this list.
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

// The file is named relative to kFixtures. An empty problems list means that the check must print
// nothing at all.
struct Case {
  std::string file;
  int status;
  std::vector<Problem> problems;
};

// GoogleTest finds this by argument-dependent lookup and shows the file name for the parameter;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.file; }

class PuzzleCheckFixture : public ::testing::TestWithParam<Case> {};

// Every expected problem is reported at its line, and nothing else is.
TEST_P(PuzzleCheckFixture, ReportsExactlyItsProblems) {
  const Case& c = GetParam();
  const std::string path = kFixtures + c.file;
  StringSink out;
  EXPECT_EQ(CheckPuzzleFile(path, out), c.status);
  const std::vector<std::string> lines = Lines(out.Text());
  // The count catches messages beyond the expected ones, which the search below would pass over.
  EXPECT_EQ(lines.size(), c.problems.size()) << out.Text();
  for (const Problem& problem : c.problems) {
    std::string prefix = path + ":";
    if (problem.line != 0) prefix += std::to_string(problem.line) + ":";
    prefix += ' ';
    bool found = false;
    for (const std::string& line : lines) {
      if (line.rfind(prefix, 0) == 0 && line.find(problem.phrase) != std::string::npos) {
        found = true;
      }
    }
    EXPECT_TRUE(found) << "missing " << prefix << "..." << problem.phrase << " in\n" << out.Text();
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
      // GoogleTest allows letters, digits and underscores in these names, so "clean-crlf.wrd"
      // becomes "cleancrlf". The results must stay distinct: two files that differ in nothing but
      // dashes or extension would clash.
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

  StringSink plain;
  EXPECT_EQ(CheckPuzzleFile(path, plain), kCheckClean);
  EXPECT_EQ(plain.Text(), "");

  StringSink out;
  // The first flag turns on the warnings, the second the summary line that ends the output.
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
  EXPECT_EQ(Lines(out.Text()), expected);
}

// Repeats across the file, each pair of puzzles told once at its later line;
// what only looks like one is not told.
TEST(PuzzleCheck, WarnsAboutAnswersNamesAndJoinsUsedTwice) {
  const testing::TempDir dir;
  dir.Write("REPEATS.WRD",
            "Landmark\r\nGOLDEN +GATE BRIDGE\r\n"                               // 2
            "Before and After\r\nGOLDEN GATE +BRIDGE OVER +TROUBLED WATER\r\n"  // 4: holds 2
            "Thing\r\nFORTUNE COOKIE\r\n"                                       // 6
            "Before and After\r\nWHEEL OF +FORTUNE COOKIE\r\n"                  // 8: holds 6
            "Before and After\r\nMOVIE +STAR WARS\r\n"                          // 10
            "before & after\r\nHOLLYWOOD STAR+ OF THE SHOW\r\n"                 // 12: joins on STAR
            "Before and After\r\nHOT DOG DAYS +OF SUMMER\r\n"                   // 14
            "Before and After\r\nCOUCH +POTATO SALAD\r\n"                       // 16
            "Before and After\r\nHOT POTATO +SALAD DRESSING\r\n"         // 18: joins on POTATO
            "Person\r\nARETHA +FRANKLIN, THE +QUEEN OF SOUL\r\n"         // 20
            "Same Name\r\nBENJAMIN +FRANKLIN +AND ARETHA +FRANKLIN\r\n"  // 22: name of 20
            "Same Name\r\nMARTIN LUTHER +KING AND +STEPHEN KING\r\n"     // 24
            "Person\r\nMARTIN LUTHER +KING JR.\r\n"                      // 26: name of 24
            "Phrase\r\nSEE YOU LATER,+ ALLIGATOR\r\n"                    // 28
            "Rhyme\r\nSEE YOU LATER +ALLIGATOR +IN A WHILE\r\n"          // 30: holds 28
            "Thing\r\nCOOKIE JAR\r\n"                                    // 32: COOKIE alone
            "Before and After\r\nLEMON MERINGUE+ PIE CHART\r\n"          // 34
            "Thing\r\nSTAR WARS FAN\r\n"                                 // 36: not a join
            "Movie Title\r\nARETHA +FRANKLIN STORY\r\n"                  // 38: not a name
            "Food\r\nLEMON +MERINGUE PIE\r\n");                          // 40: in 34
  const std::string path = dir.File("REPEATS.WRD");

  StringSink out;
  EXPECT_EQ(CheckPuzzleFile(path, out, PuzzleCheckOutput{true, false}), kCheckClean);
  const std::vector<std::string> expected = {
      path +
          ":4: warning: the answer on line 2, \"GOLDEN GATE BRIDGE\", stands whole in this one, "
          "which gives one of the two away",
      path +
          ":8: warning: the answer on line 6, \"FORTUNE COOKIE\", stands whole in this one, "
          "which gives one of the two away",
      path + ":12: warning: \"STAR\" also joins the Before and After puzzle on line 10",
      path + ":18: warning: \"POTATO\" also joins the Before and After puzzle on line 16",
      path + ":22: warning: the name \"ARETHA FRANKLIN\" is in the puzzle on line 20 too",
      path + ":26: warning: the name \"MARTIN LUTHER KING\" is in the puzzle on line 24 too",
      path +
          ":30: warning: the answer on line 28, \"SEE YOU LATER, ALLIGATOR\", stands whole in "
          "this one, which gives one of the two away",
      path +
          ":40: warning: this answer stands whole in the one on line 34, \"LEMON MERINGUE PIE "
          "CHART\", which gives one of the two away",
  };
  EXPECT_EQ(Lines(out.Text()), expected);

  // A plain check prints none of them.
  StringSink plain;
  EXPECT_EQ(CheckPuzzleFile(path, plain), kCheckClean);
  EXPECT_EQ(plain.Text(), "");
}

// A file that repeats itself without end costs bounded memory: past a limit
// the repeats are no longer gathered, and one more warning says so.
TEST(PuzzleCheck, GivesUpOnRepeatsPastTheLimit) {
  const testing::TempDir dir;
  std::string many;
  for (int i = 0; i < 10'050; ++i) {
    std::string word;
    // Writes i in base 26 with the lowest digit first: 0 gives "A", 25 gives "Z", 26 gives "AB".
    // The empty() test lets 0 produce a letter. Each i gets its own word, so no answer repeats and
    // the shared STAR is what draws the warnings.
    for (int n = i; word.empty() || n > 0; n /= 26) word += static_cast<char>('A' + n % 26);
    many += "Before and After\r\n" + word + " STAR GLOW\r\n";  // all joined on STAR
  }
  dir.Write("JOINS.WRD", many);
  StringSink out;
  EXPECT_EQ(CheckPuzzleFile(dir.File("JOINS.WRD"), out, PuzzleCheckOutput{true, true}),
            kCheckClean);
  const std::vector<std::string> lines = Lines(out.Text());
  ASSERT_FALSE(lines.empty());
  // Each of the 10,050 puzzles after the first repeats the join, which would make 10,049 warnings.
  // The expected 10,001 are 10,000 repeats and the one that tells of the limit.
  EXPECT_NE(lines.back().find("; 0 problems, 10001 warnings"), std::string::npos) << lines.back();
}

TEST(PuzzleCheck, SummaryCountsProblemsAndWarningsApart) {
  const testing::TempDir dir;
  dir.Write("MIXED.WRD", "Word\r\nabc\r\nWord\r\nBOB\r\n");
  StringSink out;
  EXPECT_EQ(CheckPuzzleFile(dir.File("MIXED.WRD"), out, PuzzleCheckOutput{true, true}),
            kCheckProblems);
  const std::vector<std::string> lines = Lines(out.Text());
  ASSERT_EQ(lines.size(), 3u) << out.Text();
  EXPECT_NE(lines[0].find(":2: lower-case letters"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(":4: warning: only 1 different consonant"), std::string::npos)
      << lines[1];
  // A puzzle with a problem still counts in the totals, and both boards are 3 cells wide, so the
  // earlier line is named. The counts of one also pin the singular forms "category", "line",
  // "problem" and "warning".
  EXPECT_EQ(lines[2], dir.File("MIXED.WRD") +
                          ": 2 puzzles in 1 category; the largest board has 1 "
                          "line (line 2), the widest line 3 cells (line 2); 1 "
                          "problem, 1 warning");
}

TEST(PuzzleCheck, UnreadableFileGivesStatusTwoAndOneMessage) {
  const testing::TempDir dir;
  // One path does not exist, the other exists but is a directory; both must end in the same status
  // and a single message.
  for (const std::string& path : {dir.File("MISSING.WRD"), dir.Path()}) {
    StringSink out;
    EXPECT_EQ(CheckPuzzleFile(path, out), kCheckUnreadable) << path;
    const std::vector<std::string> lines = Lines(out.Text());
    ASSERT_EQ(lines.size(), 1u) << out.Text();
    EXPECT_EQ(lines[0].rfind(path + ": cannot", 0), 0u) << lines[0];
  }
}

TEST(PuzzleCheck, BinaryFileStopsPrintingAfterTheLimit) {
  const testing::TempDir dir;
  std::string bytes;
  // Each round adds 255 different byte values, one LF among them, so the file has about 2000 lines
  // full of problems, in 510,000 bytes.
  for (int round = 0; round < 2000; ++round) {
    for (int b = 0; b < 256; ++b) {
      if (b != 0x1A) bytes += static_cast<char>(b);  // that byte would end the file
    }
  }
  dir.Write("BINARY.WRD", bytes);
  StringSink out;
  EXPECT_EQ(CheckPuzzleFile(dir.File("BINARY.WRD"), out), kCheckProblems);
  const std::vector<std::string> lines = Lines(out.Text());
  // The extra line is the closing one that stands for the problems left out.
  ASSERT_EQ(lines.size(), kCheckMaxShown + 1);
  EXPECT_NE(lines.back().find("more problems not shown"), std::string::npos) << lines.back();
  // Unprintable bytes never reach the terminal raw.
  for (const std::string& line : lines) {
    // Plain char may be signed, and then a byte from 0x80 up would be negative and fail the
    // comparison; the cast lets the test reject just the control bytes below 0x20.
    for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
  }
}

TEST(PuzzleCheck, FileBeyondTheGamesLineCountStopsTheCheck) {
  const testing::TempDir dir;
  std::string many;
  // 33,000 pairs make 66,000 lines, so the check passes 65,535 within the file. At 14 bytes a pair
  // that is 462,000 bytes, far smaller than the file below that is refused for its size.
  for (int pair = 0; pair < 33000; ++pair) many += "Thing\r\nA KEY\r\n";
  dir.Write("MANY.WRD", many);
  dir.Write("HUGE.WRD", std::string(6'000'000, 'A'));  // one line, no line end

  StringSink out;
  EXPECT_EQ(CheckPuzzleFile(dir.File("MANY.WRD"), out), kCheckProblems);
  EXPECT_EQ(out.Text(), dir.File("MANY.WRD") +
                            ":65536: the file holds more than 65535 lines, more than the game can "
                            "count; checking stops here\n");

  // The sink still holds the first file's message, which would break the count of one below.
  out.Clear();
  EXPECT_EQ(CheckPuzzleFile(dir.File("HUGE.WRD"), out), kCheckProblems);
  const std::vector<std::string> lines = Lines(out.Text());
  ASSERT_EQ(lines.size(), 1u) << out.Text();
  EXPECT_NE(lines[0].find("larger than"), std::string::npos) << lines[0];
}

TEST(PuzzleCheck, ShippedPuzzleFileIsCleanWithCrLfLineEnds) {
  const std::string path = std::string(GYR_SOURCE_DIR) + "/data/GYR.WRD";
  StringSink out;
  EXPECT_EQ(CheckPuzzleFile(path, out), kCheckClean);
  EXPECT_EQ(out.Text(), "");

  // Binary mode matters on Windows, where text mode would turn CR LF into LF and hide the line
  // ends this test looks at.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // On an empty file size() - 2 would wrap to a huge offset, and substr would throw instead of
  // failing the test.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      // ASSERT stops at the first bare LF, since a file converted to LF would otherwise fail once
      // for each line. The i > 0 test keeps the index valid when the file starts with LF. The
      // opposite fault, CR without LF, is left to the check above.
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
    }
  }
}

}  // namespace
}  // namespace gyr
