#include "league/LeagueFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "bbs/FolderFile.h"

namespace gyr::league {

std::optional<std::string> ReadLeagueFile(const std::string& path, std::size_t limit,
                                          std::string& reason, bool* missing) {
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  if (missing != nullptr) *missing = !file && errno == ENOENT;
  std::string bytes;
  // ReadUpTo fills its whole limit first: ask for no more than the file holds
  // (and a byte, to see a file still growing).
  struct stat status {};
  if (file && ::fstat(file.Get(), &status) == 0 && status.st_size >= 0) {
    limit = std::min(limit, static_cast<std::size_t>(status.st_size) + 1);
  }
  if (!file || !ReadUpTo(file.Get(), limit, bytes)) {
    reason = "cannot read " + path + ": " + FolderErrorText(errno);
    return std::nullopt;
  }
  return bytes;
}

bool ReplaceLeagueFile(const std::string& path, std::string_view bytes, std::string& reason) {
  std::string temporary;
  const UniqueFd file = CreateTemporaryFile(path + ".", ".TMP", temporary);
  if (!file) {
    reason = "cannot create a temporary file beside " + path + ": " + FolderErrorText(errno);
    return false;
  }
  if (!WriteAll(file.Get(), bytes)) {
    reason = "cannot write " + path + ": " + FolderErrorText(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (!ReplaceWithTemporary(file.Get(), temporary, path)) {
    reason = "cannot put " + path + " in place: " + FolderErrorText(errno);
    return false;
  }
  return true;
}

std::vector<std::string> FilesEndingWith(const std::string& folder, std::string_view suffix) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() <= suffix.size() || name[0] == '.') continue;
    const std::string tail = name.substr(name.size() - suffix.size());
    if (!std::equal(tail.begin(), tail.end(), suffix.begin(), suffix.end(),
                    [](char a, char b) { return (a | 0x20) == (b | 0x20); })) {
      continue;
    }
    struct stat status {};
    if (::lstat((WithSlash(folder) + name).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool MoveAside(const std::string& path, const std::string& folder, std::string& reason) {
  if (::mkdir(folder.c_str(), 0770) != 0 && errno != EEXIST) {
    reason = "cannot create " + folder + ": " + FolderErrorText(errno);
    return false;
  }
  const std::string name = path.substr(path.rfind('/') + 1);
  for (int n = 0; n < 1000; ++n) {
    std::string target = WithSlash(folder) + name;
    if (n != 0) {
      target += '.';  // appended: GCC 12 takes "." + std::string for an overlapping copy
      target += std::to_string(n);
    }
    // link() never replaces a file that is there, unlike rename().
    if (::link(path.c_str(), target.c_str()) == 0) {
      ::unlink(path.c_str());
      return true;
    }
    if (errno == EEXIST) continue;
    if (errno != EXDEV && errno != EPERM) {
      reason = "cannot move " + path + " to " + folder + ": " + FolderErrorText(errno);
      return false;
    }
    // Another file system: a copy, then the original goes.
    std::string bytes;
    const auto read = ReadLeagueFile(path, 256u << 20, reason);
    if (!read) return false;
    UniqueFd copy = CreateFolderFile(target);
    if (!copy && errno == EEXIST) continue;
    if (!copy || !WriteAll(copy.Get(), *read)) {
      reason = "cannot copy " + path + " to " + folder + ": " + FolderErrorText(errno);
      if (copy) ::unlink(target.c_str());
      return false;
    }
    ::unlink(path.c_str());
    return true;
  }
  reason = "too many files named " + name + " in " + folder;
  return false;
}

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace gyr::league
