/*
 * Builds the candidate file names in order of preference, lists the folder once and returns the
 * first matching file that can be read.
 */
#include "bbs/DisplayFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

#include "bbs/FolderNames.h"
#include "bbs/FolderRead.h"
#include "bbs/PathCalls.h"

namespace gyr {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

}  // namespace

std::optional<std::string> ReadDisplayFile(const std::string& directory, std::string_view name,
                                           bool ansi, std::string* refusal) {
  std::vector<std::string> wanted;
  if (ansi) wanted.push_back(Upper(name) + ".ANS");
  wanted.push_back(Upper(name) + ".ASC");
  wanted.push_back(Upper(name));

  // Names only: what each one is, is judged when it is opened.
  const std::vector<std::string> entries = FolderEntryNames(directory);
  // Candidates are the outer loop, so preference beats folder order: with ansi set and name
  // "title", TITLE.ANS wins even when the folder lists title.asc first.
  for (const auto& target : wanted) {
    for (const auto& file : entries) {
      if (Upper(file) != target) continue;
      const std::string path = JoinPath(directory, file);
      std::string bytes;
      if (!ReadFolderFile(path, kDisplayFileBound, bytes)) {
        if (refusal != nullptr && refusal->empty() && IsRefusal(errno)) {
          *refusal = file + " is not shown: " + ReadRefusalText(errno);
        }
        continue;
      }
      // A file that begins with 0x1A gives an empty string, which still counts as found and ends
      // the search, unlike nullopt.
      const auto end = bytes.find('\x1A');
      if (end != std::string::npos) bytes.resize(end);
      return bytes;
    }
  }
  return std::nullopt;
}

}  // namespace gyr
