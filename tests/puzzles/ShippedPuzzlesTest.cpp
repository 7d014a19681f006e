// The shipped puzzles: data/GYR.WRD is made from the list puzzles/GYR.txt by
// scripts/make-puzzles, and holds enough good puzzles for regular callers.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/Sink.h"
#include "puzzles/CharClasses.h"
#include "puzzles/PuzzleCheck.h"
#include "puzzles/PuzzleFormat.h"

namespace gyr {
namespace {

const std::string kShippedFile = std::string(GYR_SOURCE_DIR) + "/data/GYR.WRD";
const std::string kShippedList = std::string(GYR_SOURCE_DIR) + "/puzzles/GYR.txt";

// Bytes come back unchanged, line ends included. A file that cannot be opened gives an empty
// string and no error, so callers see it as an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShippedPuzzles, FileIsWhatTheListMakes) {
  StringSink made;
  StringSink problems;
  EXPECT_EQ(FormatPuzzleFile(kShippedList, made, problems), kCheckClean) << problems.Text();
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files on a difference, in place
  // of the short hint.
  EXPECT_TRUE(made.Text() == ReadBytes(kShippedFile))
      << "data/GYR.WRD differs from what puzzles/GYR.txt makes: run scripts/make-puzzles";
}

struct Pair {
  std::string category;
  std::string text;
};

// Takes two lines at a time and drops the CR that getline leaves at the end of each. A last
// category without a puzzle line is dropped silently, and the '+' breaks stay in the text.
std::vector<Pair> ReadPairs(const std::string& path) {
  std::vector<Pair> pairs;
  std::istringstream in(ReadBytes(path));
  std::string category;
  std::string text;
  while (std::getline(in, category) && std::getline(in, text)) {
    if (!category.empty() && category.back() == '\r') category.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    pairs.push_back({category, text});
  }
  return pairs;
}

// What a puzzle file must give a regular caller: enough puzzles in enough
// categories that repeats are rare, each one worth playing.
struct Rules {
  // The counts are lower limits and the doubles are shares from 0 to 1. A category counts towards
  // kCategories once it has kPerCategory puzzles, so 20 categories of 30 account for 600 of the
  // 1000.
  static constexpr std::size_t kPuzzles = 1000;
  static constexpr std::size_t kCategories = 20;
  static constexpr std::size_t kPerCategory = 30;
  static constexpr double kMostWithArticle = 0.30;  // starting with A, AN or THE
  static constexpr double kLeastOnThreeLines = 0.25;
  static constexpr std::size_t kConsonants = 4;  // different consonants in each puzzle
  // One-word answers are the quickest to guess and the dullest to play.
  static constexpr double kMostOneWord = 0.05;
  static constexpr double kMostOneWordInACategory = 0.25;
};

// Words spelled one way in Britain and another in America: a caller who
// spells the other way cannot solve the puzzle, so neither form is used.
const std::set<std::string> kSpellingsThatDiffer = {
    "ALUMINIUM", "ALUMINUM",  "BEHAVIOUR",  "BEHAVIOR",  "CANCELLED", "CANCELED",    "CATALOGUE",
    "CATALOG",   "CENTRE",    "CENTER",     "COLOUR",    "COLOR",     "COLOURS",     "COLORS",
    "DEFENCE",   "DEFENSE",   "FAVOURITE",  "FAVORITE",  "FIBRE",     "FIBER",       "FLAVOUR",
    "FLAVOR",    "GREY",      "GRAY",       "HARBOUR",   "HARBOR",    "HONOUR",      "HONOR",
    "HUMOUR",    "HUMOR",     "JEWELLERY",  "JEWELRY",   "LABOUR",    "LABOR",       "LITRE",
    "LITER",     "MOUSTACHE", "MUSTACHE",   "NEIGHBOUR", "NEIGHBOR",  "NEIGHBOUR'S", "NEIGHBOR'S",
    "OFFENCE",   "OFFENSE",   "ORGANISE",   "ORGANIZE",  "PLOUGH",    "PLOW",        "PYJAMAS",
    "PAJAMAS",   "REALISE",   "REALIZE",    "RUMOUR",    "RUMOR",     "THEATRE",     "THEATER",
    "TRAVELLER", "TRAVELER",  "TRAVELLING", "TRAVELING", "TYRE",      "WOOLLEN",     "WOOLEN"};

TEST(ShippedPuzzles, MeetTheRulesForRegularCallers) {
  // No problems, and none of what an editor would catch either: repeats,
  // a join or a name used twice, too few consonants.
  StringSink check;
  EXPECT_EQ(CheckPuzzleFile(kShippedFile, check, PuzzleCheckOutput{true, false}), kCheckClean);
  EXPECT_EQ(check.Text(), "");

  const std::vector<Pair> pairs = ReadPairs(kShippedFile);
  std::map<std::string, std::size_t> perCategory;
  std::map<std::string, std::size_t> oneWordPerCategory;
  std::size_t oneWord = 0;
  std::map<std::string, std::size_t> answers;
  std::vector<std::string> repeated;
  std::vector<std::string> fewConsonants;
  std::vector<std::string> differentSpellings;
  std::size_t withArticle = 0;
  std::size_t onThreeLines = 0;
  for (const Pair& pair : pairs) {
    ++perCategory[pair.category];
    std::string answer;
    std::size_t breaks = 0;
    std::set<char> consonants;
    for (const char c : pair.text) {
      // A '+' is a break and no part of the answer: "BETTER LATE +THAN NEVER" gives one break and
      // "BETTER LATE THAN NEVER". Two puzzles that differ only in their breaks therefore count as
      // a repeat.
      if (c == '+') {
        ++breaks;
        continue;
      }
      answer += c;
      if (IsUpperLetter(c) && !IsVowel(c)) consonants.insert(c);
    }
    // Testing for exactly 2 lists an answer once, however often it comes back.
    if (++answers[answer] == 2) repeated.push_back(answer);
    // Words are split at blanks alone, so an answer such as "ROCK-AND-ROLL" counts as one word.
    if (answer.find(' ') == std::string::npos) {
      ++oneWord;
      ++oneWordPerCategory[pair.category];
    }
    if (consonants.size() < Rules::kConsonants) fewConsonants.push_back(answer);
    std::istringstream words(answer);
    for (std::string word; words >> word;) {
      while (!word.empty() && (word.back() == ',' || word.back() == '.')) word.pop_back();
      if (kSpellingsThatDiffer.count(word) != 0) differentSpellings.push_back(answer);
    }
    // Without a blank find gives npos, and substr then takes the whole answer.
    const std::string first = answer.substr(0, answer.find(' '));
    if (first == "A" || first == "AN" || first == "THE") ++withArticle;
    // Each break starts a new board line, so two breaks mean three lines.
    if (breaks >= 2) ++onThreeLines;
  }
  std::size_t fullCategories = 0;
  for (const auto& [category, count] : perCategory) {
    if (count >= Rules::kPerCategory) ++fullCategories;
  }
  // With no pairs the division would give NaN; 0.0 keeps the figures readable, and the check on
  // the number of puzzles reports the empty file.
  const auto share = [&](std::size_t count) {
    return pairs.empty() ? 0.0 : static_cast<double>(count) / static_cast<double>(pairs.size());
  };
  // Printed before the checks, so the figures show how close the file is to each limit even when
  // the test passes.
  std::cout << pairs.size() << " puzzles in " << perCategory.size() << " categories, "
            << fullCategories << " of them with at least " << Rules::kPerCategory << "; "
            << 100.0 * share(withArticle) << "% start with A, AN or THE; "
            << 100.0 * share(onThreeLines) << "% take three or more board lines; "
            << 100.0 * share(oneWord) << "% are one word; " << repeated.size() << " repeated; "
            << fewConsonants.size() << " with fewer than " << Rules::kConsonants
            << " different consonants\n";

  EXPECT_GE(pairs.size(), Rules::kPuzzles);
  EXPECT_GE(fullCategories, Rules::kCategories);
  EXPECT_LE(share(withArticle), Rules::kMostWithArticle);
  EXPECT_GE(share(onThreeLines), Rules::kLeastOnThreeLines);
  EXPECT_LE(share(oneWord), Rules::kMostOneWord);
  // Categories without a one-word answer are not in this map and need no check. Each one here was
  // also counted in perCategory, so the lookup cannot add an entry or give 0. With 30 puzzles the
  // limit is 7.5, so 7 one-word answers pass and 8 fail.
  for (const auto& [category, count] : oneWordPerCategory) {
    EXPECT_LE(static_cast<double>(count),
              Rules::kMostOneWordInACategory * static_cast<double>(perCategory[category]))
        << category << ": " << count << " of " << perCategory[category] << " are one word";
  }
  // One failure for each answer, so a single run names everything to be changed in the list.
  for (const std::string& answer : repeated) ADD_FAILURE() << "repeated: " << answer;
  for (const std::string& answer : fewConsonants) {
    ADD_FAILURE() << "fewer than " << Rules::kConsonants << " different consonants: " << answer;
  }
  for (const std::string& answer : differentSpellings) {
    ADD_FAILURE() << "spelled differently in Britain and America: " << answer;
  }
}

}  // namespace
}  // namespace gyr
