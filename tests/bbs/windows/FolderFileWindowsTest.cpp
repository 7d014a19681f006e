// The Windows side of the folder's files: what Linux refuses as a FIFO is a
// file that is not on a disk here (a pipe), a folder is refused alike, a
// reader that does not share deletion holds off a replace only for a moment,
// and the save lock is LockFileEx's, which another handle's lock keeps out.
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "bbs/FolderFile.h"
#include "bbs/FolderLock.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

std::wstring Wide(const std::string& path) { return std::filesystem::path(path).wstring(); }

TEST(FolderFileWindows, APipeOrAFolderIsRefusedForEveryAccess) {
  testing::TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("FOLDER")));
  const std::string pipe = "\\\\.\\pipe\\gyrandor-test-" + std::to_string(::GetCurrentProcessId());
  for (const std::string& path : {dir.File("FOLDER"), pipe}) {
    for (const FolderAccess access : {FolderAccess::Read, FolderAccess::Update,
                                      FolderAccess::Append, FolderAccess::UpdateCreate}) {
      SCOPED_TRACE(path + " " + std::to_string(static_cast<int>(access)));
      // A listening end for each open, which takes one client.
      const HANDLE server = ::CreateNamedPipeW(Wide(pipe).c_str(), PIPE_ACCESS_DUPLEX,
                                               PIPE_TYPE_BYTE, 1, 512, 512, 0, nullptr);
      ASSERT_NE(server, INVALID_HANDLE_VALUE);
      errno = 0;
      const UniqueFd file = OpenFolderFile(path, access);
      EXPECT_FALSE(file);
      EXPECT_EQ(FolderErrorText(errno), "it is not a regular file");
      ::CloseHandle(server);
    }
  }
}

TEST(FolderFileWindows, CreatesOnlyWhereNothingIsAndAppendsAtTheEnd) {
  testing::TempDir dir;
  dir.Write("TAKEN", "theirs");
  errno = 0;
  EXPECT_FALSE(CreateFolderFile(dir.File("TAKEN")));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(dir.Read("TAKEN"), "theirs");
  {
    const UniqueFd first = OpenFolderFile(dir.File("LOG"), FolderAccess::Append);
    const UniqueFd second = OpenFolderFile(dir.File("LOG"), FolderAccess::Append);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(WriteAll(first.Get(), "one\n"));
    EXPECT_TRUE(WriteAll(second.Get(), "two\n"));
    EXPECT_TRUE(WriteAll(first.Get(), "three\n"));
  }
  EXPECT_EQ(dir.Read("LOG"), "one\ntwo\nthree\n");

  // Reads and writes at an offset leave the position alone, as pread and
  // pwrite do.
  const UniqueFd file = OpenFolderFile(dir.File("LOG"), FolderAccess::Update);
  ASSERT_TRUE(file);
  std::string bytes;
  ASSERT_TRUE(ReadUpTo(file.Get(), 3, bytes));
  EXPECT_EQ(bytes, "one");
  ASSERT_TRUE(WriteAllAt(file.Get(), "TWO", 4));
  ASSERT_TRUE(WriteAll(file.Get(), "ONE"));
  ASSERT_TRUE(ReadUpTo(file.Get(), 100, bytes));
  EXPECT_EQ(bytes, "ONE\nTWO\nthree\n");
}

// Another program reading GYR.STF without sharing deletion makes the rename
// fail with a sharing violation: the replace tries again and succeeds once
// the reader lets go, and a reader that holds on past the bound fails it
// with the old file kept and the temporary file gone.
TEST(FolderFileWindows, AReaderThatSharesNoDeletionDelaysTheReplaceWithinItsBound) {
  for (const int holdMs : {200, 3000}) {
    SCOPED_TRACE(holdMs);
    testing::TempDir dir;
    dir.Write("GYR.STF", "old");
    const HANDLE reader = ::CreateFileW(Wide(dir.File("GYR.STF")).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      ::CloseHandle(reader);
    });
    std::string temporary;
    bool replaced = false;
    {
      const UniqueFd file = CreateTemporaryFile(dir.File("GYR.STF."), ".TMP", temporary);
      ASSERT_TRUE(file);
      ASSERT_TRUE(WriteAll(file.Get(), "new"));
      replaced = ReplaceWithTemporary(file.Get(), temporary, dir.File("GYR.STF"));
    }
    release.join();
    EXPECT_EQ(replaced, holdMs < 1000);
    EXPECT_EQ(dir.Read("GYR.STF"), replaced ? "new" : "old");
    EXPECT_FALSE(std::filesystem::exists(temporary));
  }
}

// The lock is LockFileEx's on the lock file: a lock that another handle
// holds keeps a saver waiting to its bound, or until it is told to stop.
TEST(FolderFileWindows, TheSaveLockIsLockFileExsAndItsWaitIsBounded) {
  testing::TempDir dir;
  const std::string path = dir.File("GYR.STF.LCK");
  dir.Write("GYR.STF.LCK", "");
  const HANDLE other = ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  OVERLAPPED at{};
  ASSERT_TRUE(
      ::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  {
    LockWait wait;
    wait.boundMs = 300;
    const auto start = std::chrono::steady_clock::now();
    const FolderLock lock(path, wait);
    EXPECT_EQ(lock.Result(), FolderLock::Outcome::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_FALSE(lock.Fallback());
  }
  {
    LockWait wait;
    wait.stop = [] { return true; };
    const FolderLock lock(path, wait);
    EXPECT_EQ(lock.Result(), FolderLock::Outcome::Stopped);
  }
  ::UnlockFileEx(other, 0, 1, 0, &at);
  {
    const FolderLock lock(path);
    EXPECT_TRUE(lock.Held());
    // Held: another handle is kept out now.
    OVERLAPPED again{};
    EXPECT_FALSE(
        ::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &again));
  }
  OVERLAPPED after{};
  EXPECT_TRUE(
      ::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &after));
  ::CloseHandle(other);
}

}  // namespace
}  // namespace gyr
