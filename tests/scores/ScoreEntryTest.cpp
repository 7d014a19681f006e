#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "scores/HighScores.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreRecords.h"
#include "scores/ScoreTestSupport.h"

namespace gyr {
namespace {

using testing::Entry;

// The letters of the eleven slots' names, "." for the default entry.
std::string Letters(const HighScoreTable& table) {
  std::string out;
  for (const HighScoreEntry& entry : table.slots) {
    const std::string name = EntryName(entry);
    out += name == kDefaultHighScoreName ? std::string(".") : name;
  }
  return out;
}

HighScoreTable DefaultTable() {
  HighScoreTable table;
  DecodeScoreRecords("", table);
  return table;
}

// Places 1 to 10 named A to J with 1000, 900, ... 100.
HighScoreTable Descending() {
  HighScoreTable table;
  for (int k = 0; k < kHighScorePlaces; ++k) {
    table.slots[static_cast<std::size_t>(k)] = Entry(std::string(1, static_cast<char>('A' + k)),
                                                     static_cast<std::uint32_t>(1000 - 100 * k));
  }
  return table;
}

// Slots 0 to 10 named A to K with the given scores.
HighScoreTable Lettered(const std::array<std::uint32_t, kHighScorePlaces + 1>& scores) {
  HighScoreTable table;
  for (std::size_t k = 0; k < scores.size(); ++k) {
    table.slots[k] = Entry(std::string(1, static_cast<char>('A' + k)), scores[k]);
  }
  return table;
}

TEST(SubmitScore, PlacesANewResultAmongTenDifferentScores) {
  struct Case {
    std::uint32_t score;
    const char* slots;  // names of slots 0 to 10 afterwards; slot 10 is dropped
  };
  for (const Case c : {
           Case{100, "ABCDEFGHINJ"},   // directly above the older 100, which drops out
           Case{550, "ABCDENFGHIJ"},   // place 6; the old place 10 drops out
           Case{600, "ABCDNEFGHIJ"},   // equal to place 5: directly above it
           Case{1000, "NABCDEFGHIJ"},  // equal to place 1
           Case{5000, "NABCDEFGHIJ"}, Case{50, "ABCDEFGHIJN"},  // below place 10: dropped
       }) {
    HighScoreTable table = Descending();
    SubmitScore(table, "N", c.score);
    EXPECT_EQ(Letters(table), c.slots) << c.score;
    EXPECT_EQ(table.slots[10].score, c.score < 100 ? c.score : 100u) << c.score;
  }
}

TEST(SubmitScore, FirstResultOnTheDefaultTableTakesPlaceOne) {
  HighScoreTable table = DefaultTable();
  SubmitScore(table, "Caller", 500);
  EXPECT_EQ(Letters(table), "Caller..........");
  EXPECT_EQ(table.slots[0].score, 500u);
  for (std::size_t k = 1; k < table.slots.size(); ++k) EXPECT_EQ(table.slots[k].score, 0u);
}

TEST(SubmitScore, ANewResultEqualToTenEqualPlacesIsDropped) {
  HighScoreTable table;
  for (auto& entry : table.slots) entry = Entry("Old", 200);
  SubmitScore(table, "New", 200);
  EXPECT_EQ(EntryName(table.slots[10]), "New");
  for (int k = 0; k < kHighScorePlaces; ++k) EXPECT_EQ(EntryName(table.slots[k]), "Old");
}

TEST(SubmitScore, AResultOfZeroEntersAsTheDefaultEntryOnly) {
  HighScoreTable table = Descending();
  SubmitScore(table, "Caller", 0);
  EXPECT_EQ(Letters(table), "ABCDEFGHIJ.");

  HighScoreTable defaults = DefaultTable();
  SubmitScore(defaults, "Caller", 0);
  EXPECT_EQ(Letters(defaults), "...........");
}

// Equal scores already in the table can change their order with any offer,
// a result of 0 included, because the sort runs every time.
TEST(SubmitScore, EqualScoresInTheTableMoveByTheSortsSteps) {
  struct Case {
    std::uint32_t score;
    const char* slots;
  };
  for (const Case c : {
           Case{300, "ACBFNDEHGIJ"},
           Case{0, "ACBEDFHGJI."},
       }) {
    HighScoreTable table = Lettered({500, 400, 400, 300, 300, 300, 200, 200, 100, 100, 0});
    SubmitScore(table, "N", c.score);
    EXPECT_EQ(Letters(table), c.slots) << c.score;
  }
}

TEST(SubmitScore, OneCallerCanHoldSeveralPlaces) {
  HighScoreTable table = Descending();
  for (std::uint32_t score : {650u, 850u, 750u}) SubmitScore(table, "Me", score);
  EXPECT_EQ(Letters(table), "ABMeCMeDMeEFGH");
}

TEST(SubmitScore, CutsTheNameTo25CharactersAndRemembersTheResult) {
  HighScoreTable table = DefaultTable();
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  SubmitScore(table, thirty, 700);
  SubmitScore(table, std::string_view("Nul\0Tail", 8), 0);
  EXPECT_EQ(EntryName(table.slots[0]), thirty.substr(0, 25));
  ASSERT_EQ(table.submitted.size(), 2u);
  EXPECT_EQ(table.submitted[0].name, thirty.substr(0, 25));
  EXPECT_EQ(table.submitted[0].score, 700u);
  EXPECT_EQ(table.submitted[1].name, "Nul");
  EXPECT_EQ(table.submitted[1].score, 0u);
}

// Where equal scores land follows only from the sort's exact steps: the pivot
// from the middle slot rounded down, exchanges while i <= j. Each order below
// was worked out by following those steps.
// The visit's last log line names its best result and whether it took a place.
TEST(SubmitScore, KeepsTheVisitsBestResultAndWhetherItEntered) {
  struct Case {
    const char* what;
    HighScoreTable table;
    std::vector<std::uint32_t> results;
    std::uint32_t best;
    bool entered;
  };
  const Case cases[] = {
      {"first result on the default table", DefaultTable(), {500}, 500, true},
      {"a result of 0", DefaultTable(), {0}, 0, false},
      {"below place 10", Descending(), {50}, 50, false},
      {"equal to place 10 pushes it out", Descending(), {100}, 100, true},
      // The second 100 pushes the caller's own first one out of place 10:
      // the list holds the visit's best all the same.
      {"an equal result pushes the caller's own out", Descending(), {100, 100}, 100, true},
      {"a worse game after the best", Descending(), {550, 50}, 550, true},
      {"the best comes last", Descending(), {50, 700}, 700, true},
      {"ten equal places keep theirs",
       Lettered({200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 0}),
       {200},
       200,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HighScoreTable table = c.table;
    for (const std::uint32_t score : c.results) SubmitScore(table, "Zed", score);
    EXPECT_EQ(table.resultsOffered, static_cast<int>(c.results.size()));
    EXPECT_EQ(table.bestOffered, c.best);
    EXPECT_EQ(table.bestEntered, c.entered);
  }
}

TEST(SortHighScores, EqualScoresLandWhereTheStepsPutThem) {
  struct Case {
    std::array<std::uint32_t, kHighScorePlaces + 1> scores;
    std::int16_t left;
    std::int16_t right;
    const char* slots;
  };
  for (const Case& c : {
           Case{{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 0, 10, "GFHJIBACEDK"},
           Case{{100, 200, 100, 200, 200, 300, 100, 300, 200, 200, 300}, 0, 10, "HKFJBEIDACG"},
           // Compared unsigned: 0x80000000 and above rank highest.
           Case{{0xFFFFFFFFu, 1, 0x80000000u, 0x7FFFFFFFu, 1, 0, 0xFFFFFFFFu, 2, 0x80000000u, 3, 0},
                0,
                10,
                "GAICDJHEBKF"},
           // Only slots 3 to 8 move; (3 + 8) / 2 is slot 5.
           Case{{100, 200, 300, 100, 200, 300, 100, 200, 300, 100, 200}, 3, 8, "ABCFIHEGDJK"},
       }) {
    HighScoreTable table = Lettered(c.scores);
    SortHighScores(table, c.left, c.right);
    EXPECT_EQ(Letters(table), c.slots) << c.slots;
  }
}

// Whatever the scores, the sort orders all eleven slots and loses no entry.
TEST(SortHighScores, OrdersAnyTableBestFirstKeepingEveryEntry) {
  std::mt19937 random(12345);
  for (int round = 0; round < 2000; ++round) {
    HighScoreTable table;
    const std::uint32_t range = round % 2 == 0 ? 5u : 0xFFFFFFFFu;  // many equal scores, or few
    std::vector<std::string> before;
    for (std::size_t k = 0; k < table.slots.size(); ++k) {
      table.slots[k] =
          Entry(std::to_string(k), std::uniform_int_distribution<std::uint32_t>(0, range)(random));
      before.push_back(EntryName(table.slots[k]) + "=" + std::to_string(table.slots[k].score));
    }
    SortHighScores(table, 0, 10);
    std::vector<std::string> after;
    for (std::size_t k = 0; k < table.slots.size(); ++k) {
      if (k > 0) {
        ASSERT_GE(table.slots[k - 1].score, table.slots[k].score) << round;
      }
      after.push_back(EntryName(table.slots[k]) + "=" + std::to_string(table.slots[k].score));
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    ASSERT_EQ(before, after) << round;
  }
}

}  // namespace
}  // namespace gyr
