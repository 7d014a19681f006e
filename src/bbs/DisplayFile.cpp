#include "bbs/DisplayFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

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

  std::error_code error;
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (entry.is_regular_file(error)) entries.push_back(entry.path());
  }
  for (const auto& target : wanted) {
    for (const auto& path : entries) {
      if (Upper(path.filename().string()) != target) continue;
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
