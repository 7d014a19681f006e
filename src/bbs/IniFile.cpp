#include "bbs/IniFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace gyr {
namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool MeansOff(std::string_view value) {
  for (std::string_view off : {"", "0", "no", "off", "false"}) {
    if (EqualNoCase(value, off)) return true;
  }
  return false;
}

}  // namespace

bool IniSwitchOn(std::string_view value) { return !MeansOff(value); }

std::optional<std::string> FindIniValue(const std::string& path, std::string_view key) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string line;
  while (std::getline(file, line)) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';' || text.front() == '#' || text.front() == '[') continue;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (!EqualNoCase(Trim(text.substr(0, equals)), Trim(key))) continue;
    return std::string(Trim(text.substr(equals + 1)));
  }
  return std::nullopt;
}

int ReadIniValue(const std::string& path, std::string_view key, std::string& destination,
                 std::size_t size) {
  const std::optional<std::string> value = FindIniValue(path, key);
  if (!value) return 0;
  destination.assign(*value, 0, size == 0 ? 0 : std::min(value->size(), size - 1));
  return IniSwitchOn(*value) ? 1 : 0;
}

}  // namespace gyr
