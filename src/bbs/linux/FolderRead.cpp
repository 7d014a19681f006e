#include "bbs/FolderRead.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gyr {
namespace {

constexpr int kMaxLinks = 8;  // as a path may hold in a chain of links

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Root, the door's own user, or whoever owns the folder the link stands in
// (who could replace the link anyway): a link of anyone else may be a
// co-user's, planted to show the caller a file the door's user can read.
bool TrustedLinkOwner(uid_t owner, const std::string& folder) {
  if (owner == 0 || owner == ::geteuid()) return true;
  struct stat status {};
  return ::stat(folder.c_str(), &status) == 0 && status.st_uid == owner;
}

// The path the link held open as link names; empty, with errno set, when
// it cannot be read. On the heap and out of line: every file the door reads
// passes through OpenFollowingTrustedLinks, and a buffer for the longest
// path in its frame would take a page of stack of every door.
[[gnu::noinline]] std::string LinkTarget(int link) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlinkat(link, "", target.data(), target.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
    if (length >= 0) errno = ENAMETOOLONG;
    return std::string();
  }
  target.resize(static_cast<std::size_t>(length));
  return target;
}

UniqueFd OpenFollowingTrustedLinks(const std::string& path, int links) {
  UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  if (file || errno != ELOOP) return file;
  if (links >= kMaxLinks) {
    errno = kForeignLink;
    return UniqueFd();
  }
  // The link itself, held while it is judged and read.
  const UniqueFd link(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!link || ::fstat(link.Get(), &status) != 0) return UniqueFd();
  if (!S_ISLNK(status.st_mode)) {
    errno = EAGAIN;  // swapped for something else meanwhile
    return UniqueFd();
  }
  const std::string folder = FolderOf(path);
  if (!TrustedLinkOwner(status.st_uid, folder)) {
    errno = kForeignLink;
    return UniqueFd();
  }
  std::string next = LinkTarget(link.Get());
  if (next.empty()) return UniqueFd();
  if (next.front() != '/') next = folder + "/" + next;
  return OpenFollowingTrustedLinks(next, links + 1);
}

}  // namespace

UniqueFd OpenReadOnlyFolderFile(const std::string& path) {
  return OpenFollowingTrustedLinks(path, 0);
}

bool ReadFolderFile(const std::string& path, std::size_t bound, std::string& bytes) {
  bytes.clear();
  const UniqueFd file = OpenReadOnlyFolderFile(path);
  if (!file) return false;
  // Straight into the string, sized for what the file holds now and one
  // byte more (the read that finds the end needs room), within the bound; a
  // file that grows meanwhile is read on in small steps, never further than
  // the bound. No buffer of the stack's: an idle door would keep its pages.
  constexpr std::size_t kGrowthStep = 4096;
  struct stat status {};
  std::size_t room = 1;
  if (::fstat(file.Get(), &status) == 0 && status.st_size > 0) {
    room = static_cast<std::size_t>(status.st_size) + 1;
  }
  bytes.resize(std::min(bound, room));
  std::size_t have = 0;
  while (have < bound) {
    if (have == bytes.size()) bytes.resize(std::min(bound, have + kGrowthStep));
    const ssize_t got = ::read(file.Get(), bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      bytes.clear();
      errno = error;
      return false;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  bytes.resize(have);
  return true;
}

std::string ReadRefusalText(int error) {
  if (error == kForeignLink) {
    return "it is a symbolic link that neither root, the door's user nor the folder's owner owns";
  }
  return FolderErrorText(error);
}

bool IsRefusal(int error) { return error == kForeignLink || error == EINVAL; }

}  // namespace gyr
