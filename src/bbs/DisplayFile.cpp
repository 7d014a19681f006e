#include "bbs/DisplayFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "bbs/FolderRead.h"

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
  std::error_code error;
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    entries.push_back(entry.path());
  }
  for (const auto& target : wanted) {
    for (const auto& path : entries) {
      const std::string file = path.filename().string();
      if (Upper(file) != target) continue;
      std::string bytes;
      if (!ReadFolderFile(path.string(), kDisplayFileBound, bytes)) {
        if (refusal != nullptr && refusal->empty() && IsRefusal(errno)) {
          *refusal = file + " is not shown: " + ReadRefusalText(errno);
        }
        continue;
      }
      const auto end = bytes.find('\x1A');
      if (end != std::string::npos) bytes.resize(end);
      return bytes;
    }
  }
  return std::nullopt;
}

}  // namespace gyr
