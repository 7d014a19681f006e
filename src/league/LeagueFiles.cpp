/*
 * Reads, replaces, lists and moves whole files for the league, and reports failure through a
 * reason text that callers put in their logs. Replacing goes through a temporary file beside the
 * target, so the old content stays until the new is fully written. Moving tries a rename first and
 * falls back to this file's own reader and a fresh copy when the folders lie on different file
 * systems.
 */
#include "league/LeagueFiles.h"

#include <algorithm>
#include <cerrno>

#include "bbs/FolderFile.h"
#include "bbs/FolderNames.h"
#include "bbs/PathCalls.h"

namespace gyr::league {

std::optional<std::string> ReadLeagueFile(const std::string& path, std::size_t limit,
                                          std::string& reason, bool* missing) {
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  // errno still belongs to the open here; a call placed between the two lines could change it and
  // turn a missing file into an unreadable one.
  if (missing != nullptr) *missing = !file && errno == ENOENT;
  std::string bytes;
  // ReadUpTo fills its whole limit first: ask for no more than the file holds
  // (and a byte, to see a file still growing).
  const long long size = file ? FileSizeOf(file.Get()) : -1;
  // A 100-byte file read with a limit of 64 MiB asks for 101 bytes.
  if (size >= 0 && static_cast<unsigned long long>(size) < limit) {
    limit = static_cast<std::size_t>(size) + 1;
  }
  if (!file || !ReadUpTo(file.Get(), limit, bytes)) {
    reason = "cannot read " + path + ": " + FolderErrorText(errno);
    return std::nullopt;
  }
  return bytes;
}

bool ReplaceLeagueFile(const std::string& path, std::string_view bytes, std::string& reason) {
  std::string temporary;
  // The temporary name starts with path itself, so both lie in one folder and the rename never
  // crosses file systems.
  const UniqueFd file = CreateTemporaryFile(path + ".", ".TMP", temporary);
  if (!file) {
    reason = "cannot create a temporary file beside " + path + ": " + FolderErrorText(errno);
    return false;
  }
  if (!WriteAll(file.Get(), bytes)) {
    reason = "cannot write " + path + ": " + FolderErrorText(errno);
    RemoveFile(temporary);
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
  for (const std::string& name : FolderEntryNames(folder)) {
    // A name that is nothing but the suffix is left out, as are names with a leading dot.
    if (name.size() <= suffix.size() || name[0] == '.') continue;
    const std::string tail = name.substr(name.size() - suffix.size());
    // Setting bit 0x20 folds ASCII capitals: 'G' (0x47) and 'g' (0x67) both give 0x67.
    if (!std::equal(tail.begin(), tail.end(), suffix.begin(), suffix.end(),
                    [](char a, char b) { return (a | 0x20) == (b | 0x20); })) {
      continue;
    }
    const std::string path = WithSlash(folder) + name;
    if (!IsSymbolicLink(path) && IsRegularFile(path)) names.push_back(name);
  }
  // Byte order, so zero-padded numbers after the same prefix come out in number order.
  std::sort(names.begin(), names.end());
  return names;
}

bool MoveAside(const std::string& path, const std::string& folder, std::string& reason) {
  if (const int error = MakeSharedFolders(folder); error != 0) {
    reason = "cannot create " + folder + ": " + FolderErrorText(error);
    return false;
  }
  const std::string name = path.substr(path.rfind('/') + 1);
  // Tries NAME, then NAME.1 up to NAME.999; a taken name is never overwritten.
  for (int n = 0; n < 1000; ++n) {
    std::string target = WithSlash(folder) + name;
    if (n != 0) {
      target += '.';  // appended: GCC 12 takes "." + std::string for an overlapping copy
      target += std::to_string(n);
    }
    const int error = MoveToNewName(path, target);
    if (error == 0) return true;
    if (error == EEXIST) continue;
    if (error != EXDEV) {
      reason = "cannot move " + path + " to " + folder + ": " + FolderErrorText(error);
      return false;
    }
    // Another file system: a copy, then the original goes.
    const auto read = ReadLeagueFile(path, 256u << 20, reason);
    if (!read) return false;
    UniqueFd copy = CreateFolderFile(target);
    if (!copy && errno == EEXIST) continue;
    if (!copy || !WriteAll(copy.Get(), *read)) {
      reason = "cannot copy " + path + " to " + folder + ": " + FolderErrorText(errno);
      if (copy) {
        copy = UniqueFd();  // closed first: Windows removes no open file
        RemoveFile(target);
      }
      return false;
    }
    // The copy is closed before the original is removed, so the bytes have been handed over in
    // full by then.
    copy = UniqueFd();
    RemoveFile(path);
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
