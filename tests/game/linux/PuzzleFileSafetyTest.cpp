#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "game/GameFixture.h"
#include "game/Puzzle.h"
#include "support/ChildProcess.h"

namespace gyr {
namespace {

using testing::GameFixture;
using PuzzleFileSafety = GameFixture;

// In a shared folder a co-user may plant GYR.WRD as a link to a file only the
// door's user may read (whose first line would show as the category), or as
// a FIFO (which would hold the round's start for good). Neither is read; a
// link of the door's own user is.
TEST_F(PuzzleFileSafety, APlantedLinkOrFifoIsNotReadAndALinkOfTheDoorsUserIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the link another owner";
  testing::TempDir home;
  home.Write("private", "SECRET CATEGORY\r\nA+B\r\n");
  ::chmod(home.File("private").c_str(), 0600);
  struct Case {
    const char* what;
    bool fifo;
    uid_t linkOwner;
    bool read;
  };
  for (const Case& c :
       {Case{"a co-user's link", false, 65010, false}, Case{"a FIFO", true, 0, false},
        Case{"the door user's own link", false, ::geteuid(), true}}) {
    SCOPED_TRACE(c.what);
    testing::TempDir folder;
    const std::string path = folder.File("GYR.WRD");
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    } else {
      ASSERT_EQ(::symlink(home.File("private").c_str(), path.c_str()), 0);
      ASSERT_EQ(::lchown(path.c_str(), c.linkOwner, c.linkOwner), 0);
    }
    visit.wordFilePath = path;
    const auto result = testing::RunInChild(
        [&] {
          visit.game.puzzleCategory = "OLD CATEGORY";
          PuzzleFileProblem problem = PuzzleFileProblem::None;
          const bool loaded = LoadPuzzle(visit.host, visit.wordFilePath, visit.game, &problem);
          return std::string(loaded ? "loaded " : "not loaded ") +
                 (problem == PuzzleFileProblem::Refused ? "refused " : "") +
                 visit.game.puzzleCategory;
        },
        std::nullopt, 10'000);
    ASSERT_TRUE(result.exited) << "the round start waited on the file";
    EXPECT_EQ(result.text, c.read ? "loaded SECRET CATEGORY" : "not loaded refused OLD CATEGORY");
  }
}

}  // namespace
}  // namespace gyr
