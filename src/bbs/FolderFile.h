// Files of the system folder, which every node writes and, on a real BBS,
// every node's Unix user can write too: a file there may be a symbolic link
// or a FIFO that another user planted. Every open here refuses to follow a
// link and takes regular files only; files this side creates are made
// exclusively and, in a group-writable folder, group-writable whatever the
// umask, so that nodes running as other users of the group can use them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace gyr {

// A descriptor that closes itself.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release();

 private:
  int fd_ = -1;
};

enum class FolderAccess {
  Read,          // an existing file, for reading
  Update,        // an existing file, for reading and writing, never cut
  Append,        // for appending; created when missing
  UpdateCreate,  // for reading and writing, never cut; created empty when missing
};

// Opens path as access says. On failure the descriptor is empty and errno
// tells why: ELOOP for a symbolic link, EINVAL for something that is not a
// regular file (a FIFO, a folder), and the system's reason otherwise.
UniqueFd OpenFolderFile(const std::string& path, FolderAccess access);

// A new file at path, created exclusively (EEXIST when anything is there,
// a link included), opened for writing.
UniqueFd CreateFolderFile(const std::string& path);

// A new file with an unpredictable name beginning with prefix and ending
// with suffix, in prefix's folder, created exclusively; name gets its path.
UniqueFd CreateTemporaryFile(const std::string& prefix, const std::string& suffix,
                             std::string& name);

// True when path is a symbolic link (it is not followed to tell).
bool IsSymbolicLink(const std::string& path);

// Writes all of bytes; false with errno set when it could not.
bool WriteAll(int fd, std::string_view bytes);
// Writes all of bytes at offset, without moving into other records.
bool WriteAllAt(int fd, std::string_view bytes, long long offset);
// Reads up to limit bytes from the start; false with errno set on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::string& bytes);
// The open file's size in bytes; -1 with errno set when it cannot be told.
long long FileSizeOf(int fd);
// What was written to fd, on the disk; false with errno set when it could not.
bool SyncToDisk(int fd);

// The file at temporary, written and synced, renamed over path: readers see
// the old file or the new one, never half of either. The new file keeps the
// mode and group of the file it replaces. False with errno set when it could
// not; the temporary file is removed then. lastCheck, when given, is asked
// after the sync, right before the rename: false leaves path alone (errno
// EAGAIN), so that a writer whose lock was taken over puts nothing in place.
bool ReplaceWithTemporary(int fd, const std::string& temporary, const std::string& path,
                          const std::function<bool()>& lastCheck = {});

// "it is a symbolic link", "No space left on device"...: why errno's open
// or write failed, for a log line.
std::string FolderErrorText(int error);

}  // namespace gyr
