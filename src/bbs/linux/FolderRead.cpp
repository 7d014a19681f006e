#include "bbs/FolderRead.h"

#include <fcntl.h>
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
  char target[4096];
  const ssize_t length = ::readlinkat(link.Get(), "", target, sizeof target);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
    if (length >= 0) errno = ENAMETOOLONG;
    return UniqueFd();
  }
  std::string next(target, static_cast<std::size_t>(length));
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
  // Room for what the file holds now, within the bound; a file that grows
  // meanwhile is still read no further than the bound.
  struct stat status {};
  if (::fstat(file.Get(), &status) == 0 && status.st_size > 0) {
    bytes.reserve(std::min(bound, static_cast<std::size_t>(status.st_size)));
  }
  char piece[16 * 1024];
  while (bytes.size() < bound) {
    const ssize_t got = ::read(file.Get(), piece, std::min(sizeof piece, bound - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    bytes.append(piece, static_cast<std::size_t>(got));
  }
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
