// GYR.STF in a folder that other Unix users can write: links planted in the
// files' places, nodes running as different users of one group, saves that
// cannot happen, a lock held too long and a file system without locks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bbs/FolderFile.h"
#include "bbs/FolderLock.h"
#include "scores/HighScores.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreRecords.h"
#include "scores/ScoreTestSupport.h"
#include "settings/NodeActivity.h"
#include "signals/HangUpSignal.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace gyr {
namespace {

using testing::ChildUser;
using testing::Entry;
using testing::FileOf;
using testing::RunInChild;

constexpr gid_t kSharedGroup = 4242;  // the BBS's group; no name needed
constexpr const char* kVictimBytes = "the door user's own file\n";

std::string LogText(const testing::TestHost& host) {
  std::string text;
  for (const auto& line : host.Log()) text += line + "\n";
  return text;
}

// One visit of "name" that plays one game to score and leaves: the log it
// wrote comes back.
std::string PlayAndSave(const std::string& folder, const std::string& name, std::uint32_t score,
                        const LockWait& wait = {}) {
  testing::TestHost host;
  host.SetSystemPath(folder);
  testing::ScoreVisit visit(host);
  visit.scoreFilePath = folder + "GYR.STF";
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SubmitScore(visit.highScores, name, score);
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores, wait);
  SetActivity(host, "Gyrandor : Main");
  return LogText(host);
}

std::vector<std::pair<std::string, std::uint32_t>> Places(const std::string& bytes) {
  HighScoreTable table;
  DecodeScoreRecords(bytes, table);
  std::vector<std::pair<std::string, std::uint32_t>> places;
  for (int k = 0; k < kHighScorePlaces; ++k) {
    places.emplace_back(EntryName(table.slots[k]), table.slots[k].score);
  }
  return places;
}

std::string ReadPath(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

class ScoreSafetyTest : public ::testing::Test {
 protected:
  ScoreSafetyTest() {
    // The victim lives outside the system folder, as a user's .bashrc would.
    victim = outside.File("victim");
    outside.Write("victim", kVictimBytes);
    ::chmod(victim.c_str(), 0600);
  }
  void ExpectVictimUntouched() {
    EXPECT_EQ(outside.Read("victim"), kVictimBytes);
    EXPECT_EQ(ModeOf(victim), 0600u);
  }
  testing::TempDir dir;
  testing::TempDir outside;
  std::string victim;
};

TEST_F(ScoreSafetyTest, ALinkPlantedForAnyFileOfTheSaveIsNeverFollowed) {
  struct Case {
    const char* name;    // the file the link takes the place of
    bool savedAnyway;    // the save does not use that name at all
    const char* logged;  // in the log line, or "" for none
  };
  for (const Case& c : {
           Case{"GYR.STF", false, "symbolic link"},
           Case{"GYR.STF.LCK", false, "lock file cannot be used: it is a symbolic link"},
           // The temporary file's name is not predictable: a link under the
           // old fixed name is simply never touched.
           Case{"GYR.STF.TMP", true, ""},
           Case{"GYR.STF.LCK.HELD", true, ""},
       }) {
    SCOPED_TRACE(c.name);
    testing::TempDir folder;
    ASSERT_EQ(::symlink(victim.c_str(), folder.File(c.name).c_str()), 0);
    const std::string log = PlayAndSave(folder.Path(), "Carol", 700);
    ExpectVictimUntouched();
    EXPECT_TRUE(IsSymbolicLink(folder.File(c.name)));
    if (c.savedAnyway) {
      EXPECT_EQ(Places(folder.Read("GYR.STF"))[0], std::make_pair(std::string("Carol"), 700u));
      EXPECT_EQ(log.find("not saved"), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
      EXPECT_NE(log.find("lost: Carol 700"), std::string::npos) << log;
    }
  }
}

TEST_F(ScoreSafetyTest, ALinkInPlaceOfTheScoreFileShowsNothingOfWhatItPointsTo) {
  outside.Write("secret", FileOf({Entry("SECRET", 99999)}));
  ASSERT_EQ(::symlink(outside.File("secret").c_str(), dir.File("GYR.STF").c_str()), 0);
  testing::TestHost host;
  host.SetSystemPath(dir.Path());
  testing::ScoreVisit visit(host);
  visit.scoreFilePath = dir.File("GYR.STF");
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  EXPECT_EQ(EntryName(visit.highScores.slots[0]), "Gyrandor");
  EXPECT_EQ(host.Log().size(), 1u);
  EXPECT_NE(LogText(host).find("GYR.STF is a symbolic link"), std::string::npos);
}

TEST_F(ScoreSafetyTest, AReadOnlyScoreFileIsKeptEvenForRootAndASaveKeepsModeAndGroup) {
  const std::string old = FileOf({Entry("Kept", 5000)});
  dir.Write("GYR.STF", old);
  ASSERT_EQ(::chmod(dir.File("GYR.STF").c_str(), 0444), 0);
  testing::TestHost host;
  host.SetSystemPath(dir.Path());
  testing::ScoreVisit visit(host);
  visit.scoreFilePath = dir.File("GYR.STF");
  LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
  SubmitScore(visit.highScores, "Root", 9000);
  ASSERT_TRUE(visit.highScores.bestEntered);
  SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);  // the test runs as root
  EXPECT_EQ(dir.Read("GYR.STF"), old);
  // Kept, but not in silence: the sysop sees the loss, and the visit's
  // leaving line does not claim a place.
  EXPECT_NE(LogText(host).find("high scores not saved (GYR.STF is read-only); lost: Root 9000"),
            std::string::npos)
      << LogText(host);
  EXPECT_FALSE(visit.highScores.bestEntered);

  ASSERT_EQ(::chmod(dir.File("GYR.STF").c_str(), 0640), 0);
  ASSERT_EQ(::chown(dir.File("GYR.STF").c_str(), 0, kSharedGroup), 0);
  PlayAndSave(dir.Path(), "Root", 9000);
  EXPECT_EQ(Places(dir.Read("GYR.STF"))[0], std::make_pair(std::string("Root"), 9000u));
  struct stat status {};
  ASSERT_EQ(::stat(dir.File("GYR.STF").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(status.st_gid, kSharedGroup);
  // No temporary file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
  }
}

// Two nodes run as two Unix users, each with a group of its own and the
// BBS's group besides, on a setgid folder of that group, both with umask
// 022. Whichever comes first creates the files; the other must still save.
TEST_F(ScoreSafetyTest, TwoUsersSharingAGroupFolderBothKeepTheirResults) {
  // The test's own folder is root's 0700: let the users through to the shared one.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0711), 0);
  const std::string shared = dir.File("shared/");
  ASSERT_EQ(::mkdir(shared.c_str(), 0775), 0);
  ASSERT_EQ(::chown(shared.c_str(), 0, kSharedGroup), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);

  const ChildUser first{65001, 65001, {kSharedGroup}, 022};
  const ChildUser second{65002, 65002, {kSharedGroup}, 022};
  auto play = [&](const char* name, std::uint32_t score, int node) {
    return [&shared, name, score, node] {
      testing::TestHost host;
      host.SetSystemPath(shared);
      host.Variables().nodeNumber = static_cast<std::uint16_t>(node);
      host.Variables().nodeCount = 2;
      testing::ScoreVisit visit(host);
      visit.scoreFilePath = shared + "GYR.STF";
      LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
      SubmitScore(visit.highScores, name, score);
      SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores);
      SetActivity(host, "Gyrandor : Main");
      return LogText(host);
    };
  };
  const auto one = RunInChild(play("Alice", 800, 1), first);
  ASSERT_TRUE(one.exited) << one.text;
  EXPECT_EQ(one.text, "");
  const auto two = RunInChild(play("Bob", 600, 2), second);
  ASSERT_TRUE(two.exited) << two.text;
  EXPECT_EQ(two.text, "");

  const auto places = Places(ReadPath(shared + "GYR.STF"));
  EXPECT_EQ(places[0], std::make_pair(std::string("Alice"), 800u));
  EXPECT_EQ(places[1], std::make_pair(std::string("Bob"), 600u));
  const std::string activity = ReadPath(shared + "TOLVAN.ON");
  EXPECT_EQ(activity.substr(0, 15), "Gyrandor : Main");
  EXPECT_EQ(activity.substr(31, 15), "Gyrandor : Main");
  for (const char* name : {"GYR.STF.LCK", "TOLVAN.ON"}) {
    struct stat status {};
    ASSERT_EQ(::stat((shared + name).c_str(), &status), 0) << name;
    EXPECT_EQ(status.st_mode & 0060, 0060u) << name;
    EXPECT_EQ(status.st_gid, kSharedGroup) << name;
  }
}

// Each save that cannot happen says why, with the result it loses.
TEST_F(ScoreSafetyTest, ASaveThatCannotHappenLogsTheReasonAndTheLostResult) {
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0711), 0);
  struct Case {
    const char* what;
    mode_t folderMode;
    bool asOtherUser;
    rlim_t fileSizeLimit;  // 0: none
    bool foreignLockFile;  // another user's lock file, 0644, left by an older setup
    const char* reason;
  };
  int folders = 0;
  for (const Case& c : {
           Case{"disk full (file-size limit)", 0777, false, 100, false, "File too large"},
           Case{"read-only folder", 0555, true, 0, false, "Permission denied"},
           Case{"lock refused", 0777, true, 0, true,
                "the lock file cannot be used: Permission denied"},
       }) {
    SCOPED_TRACE(c.what);
    const std::string folder =
        dir.File(std::string("f").append(std::to_string(++folders)).append("/"));
    std::filesystem::create_directory(folder);
    if (c.foreignLockFile) {
      const std::string lock = folder + "GYR.STF.LCK";
      std::ofstream(lock).put('\0');
      ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const auto result = RunInChild(
        [&] {
          ::signal(SIGXFSZ, SIG_IGN);
          if (c.fileSizeLimit != 0) {
            const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
          }
          return PlayAndSave(folder, "Dora", 4321);
        },
        c.asOtherUser ? std::optional<ChildUser>(ChildUser{65003, 65003, {}, 022}) : std::nullopt);
    ASSERT_TRUE(result.exited) << result.text;
    EXPECT_NE(result.text.find("Gyr 1.0 : high scores not saved"), std::string::npos)
        << result.text;
    EXPECT_NE(result.text.find(c.reason), std::string::npos) << result.text;
    EXPECT_NE(result.text.find("lost: Dora 4321"), std::string::npos) << result.text;
    EXPECT_FALSE(std::filesystem::exists(folder + "GYR.STF"));
  }
}

// A node stopped while it holds the lock: the others wait a bounded time,
// or less when a signal ends the visit, and log what they could not save.
TEST_F(ScoreSafetyTest, TheWaitForTheLockIsBoundedAndASignalEndsIt) {
  testing::RunningChild holder([&](int ready) {
    FolderLock lock(ScoreLockPath(dir.File("GYR.STF")));
    const char byte = lock.Held() ? 1 : 0;
    if (::write(ready, &byte, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(holder.WaitReady());

  LockWait shortWait;
  shortWait.boundMs = 300;
  // A visit whose result changes nothing needs no lock: it leaves at once,
  // with no line about a lost save.
  const std::string held = FileOf({Entry("Held", 500)});
  dir.Write("GYR.STF", held);
  const auto idle = RunInChild([&] { return PlayAndSave(dir.Path(), "Zed", 0, shortWait); });
  ASSERT_TRUE(idle.exited);
  EXPECT_EQ(idle.text.find("not saved"), std::string::npos) << idle.text;

  const auto bounded = RunInChild([&] { return PlayAndSave(dir.Path(), "Eve", 10, shortWait); });
  ASSERT_TRUE(bounded.exited);
  EXPECT_NE(bounded.text.find("another node held the lock"), std::string::npos) << bounded.text;
  EXPECT_NE(bounded.text.find("lost: Eve 10"), std::string::npos) << bounded.text;

  // The full ten-second wait, ended by SIGTERM soon after it began.
  testing::RunningChild waiter([&](int ready) {
    WatchHangUpSignals();
    if (::write(ready, "x", 1) != 1) ::_exit(1);
    const std::string log = PlayAndSave(dir.Path(), "Frank", 20);
    ::_exit(log.find("ended by a signal") != std::string::npos &&
                    log.find("lost: Frank 20") != std::string::npos
                ? 0
                : 1);
  });
  ASSERT_TRUE(waiter.WaitReady());
  ::usleep(200'000);
  const auto start = std::chrono::steady_clock::now();
  ::kill(waiter.Pid(), SIGTERM);
  int status = -1;
  ASSERT_EQ(::waitpid(waiter.Pid(), &status, 0), waiter.Pid());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(dir.Read("GYR.STF"), held);  // nothing was saved
}

int RefuseLocks(int, int, struct flock*) {
  errno = ENOLCK;
  return -1;
}

// A file system that refuses fcntl locks: sixteen nodes leaving together
// still merge their results, through the fallback lock file.
TEST_F(ScoreSafetyTest, WithoutFcntlLocksSixteenNodesLeavingTogetherKeepTheBestTen) {
  constexpr int kNodes = 16;
  LockWait noLocks;
  noLocks.lockCall = RefuseLocks;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> nodes;
  for (int node = 0; node < kNodes; ++node) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(gate[1]);
      testing::TestHost host;
      host.SetSystemPath(dir.Path());
      testing::ScoreVisit visit(host);
      visit.scoreFilePath = dir.File("GYR.STF");
      LoadHighScores(visit.host, visit.scoreFilePath, visit.highScores);
      SubmitScore(visit.highScores, std::string("N").append(std::to_string(node)),
                  1000u + static_cast<unsigned>(node));
      char go;
      if (::read(gate[0], &go, 1) < 0) ::_exit(2);
      SaveHighScores(visit.host, visit.scoreFilePath, visit.highScores, noLocks);
      ::_exit(host.Log().empty() ? 0 : 1);
    }
    nodes.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (const pid_t pid : nodes) {
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto places = Places(dir.Read("GYR.STF"));
  for (int k = 0; k < kHighScorePlaces; ++k) {
    EXPECT_EQ(places[static_cast<std::size_t>(k)].second, 1015u - static_cast<unsigned>(k)) << k;
  }
  EXPECT_FALSE(dir.Exists("GYR.STF.LCK.HELD"));
}

TEST_F(ScoreSafetyTest, AFallbackLockLeftByAGoneNodeIsTakenOverAndALiveOneIsNot) {
  LockWait noLocks;
  noLocks.lockCall = RefuseLocks;
  noLocks.boundMs = 300;
  const std::string lockPath = ScoreLockPath(dir.File("GYR.STF"));
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);

  // A process that has ended (a child already reaped).
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  dir.Write("GYR.STF.LCK.HELD", std::string(host) + " " + std::to_string(gone) + " 1\n");
  {
    const FolderLock lock(lockPath, noLocks);
    EXPECT_TRUE(lock.Held());
    EXPECT_TRUE(lock.Fallback());
  }
  EXPECT_FALSE(dir.Exists("GYR.STF.LCK.HELD"));

  // A holder that still runs (this very process), and recent.
  const std::string live = std::string(host) + " " + std::to_string(::getpid()) + " 2\n";
  dir.Write("GYR.STF.LCK.HELD", live);
  {
    const FolderLock lock(lockPath, noLocks);
    EXPECT_EQ(lock.Result(), FolderLock::Outcome::TimedOut);
  }
  EXPECT_EQ(dir.Read("GYR.STF.LCK.HELD"), live);

  // The same holder, but far older than any save takes: stuck or stopped.
  noLocks.staleMs = 0;
  ::usleep(20'000);
  {
    const FolderLock lock(lockPath, noLocks);
    EXPECT_TRUE(lock.Held());
  }
}

// A fallback lock is taken over only when its holder is surely gone: a
// process of another machine sharing the folder cannot be looked at, so only
// age counts for it. And a holder lets go of its own lock file alone.
TEST_F(ScoreSafetyTest, AFallbackLockOfAnotherMachineIsRespectedAndReleaseLeavesATakenOverOne) {
  LockWait noLocks;
  noLocks.lockCall = RefuseLocks;
  noLocks.boundMs = 300;
  const std::string lockPath = ScoreLockPath(dir.File("GYR.STF"));
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // No such process here, but the holder runs on another machine.
  const std::string remote = "another-machine " + std::to_string(gone) + " 3\n";
  dir.Write("GYR.STF.LCK.HELD", remote);
  {
    const FolderLock lock(lockPath, noLocks);
    EXPECT_EQ(lock.Result(), FolderLock::Outcome::TimedOut);
  }
  EXPECT_EQ(dir.Read("GYR.STF.LCK.HELD"), remote);

  ASSERT_EQ(::unlink(dir.File("GYR.STF.LCK.HELD").c_str()), 0);
  {
    const FolderLock lock(lockPath, noLocks);
    ASSERT_TRUE(lock.Held());
    EXPECT_TRUE(lock.StillHeld());
    // Taken over by a node that judged us stale.
    dir.Write("GYR.STF.LCK.HELD", remote);
    EXPECT_FALSE(lock.StillHeld());
  }
  EXPECT_EQ(dir.Read("GYR.STF.LCK.HELD"), remote);
}

// The stale takeover as it happens: this node holds the fallback lock and
// has merged, then stops past the stale bound; another node takes the lock
// over and saves its result. When this one resumes it must not put its old
// merge in place.
TEST_F(ScoreSafetyTest, AResultSavedByANodeThatTookTheLockOverStays) {
  LockWait stopped;
  stopped.lockCall = RefuseLocks;
  stopped.beforeReplace = [this] {
    ::usleep(20'000);
    LockWait taker;
    taker.lockCall = RefuseLocks;
    taker.staleMs = 10;  // we look stale to it
    const std::string log = PlayAndSave(dir.Path(), "Taker", 9600, taker);
    if (!log.empty()) ADD_FAILURE() << log;
  };
  const std::string log = PlayAndSave(dir.Path(), "Stopped", 1200, stopped);
  EXPECT_EQ(log, "");
  const auto places = Places(dir.Read("GYR.STF"));
  EXPECT_EQ(places[0], std::make_pair(std::string("Taker"), 9600u));
  EXPECT_EQ(places[1], std::make_pair(std::string("Stopped"), 1200u));
  EXPECT_FALSE(dir.Exists("GYR.STF.LCK.HELD"));
}

// A save killed between its temporary file and the rename leaves the file
// behind; the next save, under the lock, removes those older than the stale
// bound, and nothing else.
TEST_F(ScoreSafetyTest, TemporaryFilesOfAKilledSaveAreRemovedByTheNextSave) {
  const char* leftOver[] = {"GYR.STF.K1LLED00.TMP", "TOLVAN.ON.K1LLED00.TMP",
                            "GYR.STF.LCK.HELD.K1LLED00.STALE"};
  const char* kept[] = {"GYR.STF.RECENT00.TMP", "GYR.STF.lower000.TMP", "GYR.STF.TMP",
                        "NOTES.K1LLED00.TMP"};
  for (const char* name : leftOver) dir.Write(name, "half a save");
  for (const char* name : kept) dir.Write(name, "not ours, or too young");
  const timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
  for (const char* name : leftOver) {
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(name).c_str(), old, 0), 0);
  }
  for (const char* name : {"GYR.STF.lower000.TMP", "GYR.STF.TMP", "NOTES.K1LLED00.TMP"}) {
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(name).c_str(), old, 0), 0);
  }
  EXPECT_EQ(PlayAndSave(dir.Path(), "Next", 300), "");
  for (const char* name : leftOver) EXPECT_FALSE(dir.Exists(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(dir.Exists(name)) << name;
}

}  // namespace
}  // namespace gyr
