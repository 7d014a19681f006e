/*
 * Looks up one key in a settings file and gives its value as text or as an on/off switch.
 * FindIniValue reads the file afresh on each call and stops at the first match; ReadIniValue
 * builds on it.
 */
#include "bbs/IniFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "bbs/FolderRead.h"

namespace gyr {
namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as much of b as a holds.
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

std::optional<std::string> FindIniValue(const std::string& path, std::string_view key, int* error) {
  std::string bytes;
  const bool read = ReadFolderFile(path, kSettingsFileBound, bytes);
  // 0 together with nullopt tells the caller that the file was read but lacks the key.
  if (error != nullptr) *error = read ? 0 : errno;
  if (!read) return std::nullopt;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const std::string_view text = Trim(line);
    // Section headers are skipped like remarks, so a key matches in whichever section it first
    // appears.
    if (text.empty() || text.front() == ';' || text.front() == '#' || text.front() == '[') continue;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (!EqualNoCase(Trim(text.substr(0, equals)), Trim(key))) continue;
    // Only the first '=' splits the line: "a=b=c" gives "b=c" for key a.
    return std::string(Trim(text.substr(equals + 1)));
  }
  return std::nullopt;
}

int ReadIniValue(const std::string& path, std::string_view key, std::string& destination,
                 std::size_t size, int* error) {
  const std::optional<std::string> value = FindIniValue(path, key, error);
  if (!value) return 0;
  // Keeps at most size - 1 characters: size 5 cuts "yellow" to "yell". Zero is handled apart
  // because size - 1 would wrap around.
  destination.assign(*value, 0, size == 0 ? 0 : std::min(value->size(), size - 1));
  // The whole value is judged, not the cut copy.
  return IniSwitchOn(*value) ? 1 : 0;
}

}  // namespace gyr
