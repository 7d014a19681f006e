#include <gtest/gtest.h>

#include "door/detail/VisitLog.h"
#include "scores/HighScoreTable.h"

namespace gyr {
namespace {

TEST(VisitEndText, SaysHowTheCallerLeftAndWhatTheyPlayed) {
  struct Case {
    const char* how;
    int games;
    std::uint32_t best;
    bool entered;
    const char* text;
  };
  const Case cases[] = {
      {"Esc", 0, 0, false, "Gyr 1.0 : \"Ann\" leaves (Esc): no game played"},
      {"menu", 1, 1500, true,
       "Gyr 1.0 : \"Ann\" leaves (menu): 1 game, best 1500, entered the high scores"},
      {"idle", 3, 0, false,
       "Gyr 1.0 : \"Ann\" leaves (idle): 3 games, best 0, not in the high scores"},
  };
  for (const Case& c : cases) {
    HighScoreTable table;
    table.resultsOffered = c.games;
    table.bestOffered = c.best;
    table.bestEntered = c.entered;
    EXPECT_EQ(VisitEndText("Ann", c.how, table), c.text);
  }
}

// A quote in a name cannot end the name early: the line still splits into
// the name and the rest the way the log's reader expects.
TEST(VisitEndText, QuotesInANameAreEscaped) {
  HighScoreTable table;
  table.resultsOffered = 1;
  table.bestOffered = 10;
  EXPECT_EQ(VisitEndText("x\" leaves (Esc): 9 games, best 9999", "menu", table),
            "Gyr 1.0 : \"x\\\" leaves (Esc): 9 games, best 9999\" leaves (menu): 1 game, best 10, "
            "not in the high scores");
  EXPECT_EQ(VisitEndText("back\\slash", "Esc", HighScoreTable{}),
            "Gyr 1.0 : \"back\\\\slash\" leaves (Esc): no game played");
}

}  // namespace
}  // namespace gyr
