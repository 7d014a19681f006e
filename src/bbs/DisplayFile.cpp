#include "bbs/DisplayFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bbs/FolderNames.h"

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
                                           bool ansi) {
  std::vector<std::string> wanted;
  if (ansi) wanted.push_back(Upper(name) + ".ANS");
  wanted.push_back(Upper(name) + ".ASC");
  wanted.push_back(Upper(name));

  const std::vector<std::string> entries = RegularFileNames(directory);
  for (const auto& target : wanted) {
    for (const auto& entry : entries) {
      if (Upper(entry) != target) continue;
      const std::filesystem::path path = std::filesystem::path(directory) / entry;
      std::ifstream file(path, std::ios::binary);
      if (!file) continue;
      std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      const auto end = bytes.find('\x1A');
      if (end != std::string::npos) bytes.resize(end);
      return bytes;
    }
  }
  return std::nullopt;
}

}  // namespace gyr
