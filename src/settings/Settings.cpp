#include "settings/Settings.h"

#include <cctype>
#include <cstdlib>

#include "bbs/IniFile.h"
#include "host/Host.h"

namespace gyr {
namespace {

// The room each value has: a value keeps at most this many characters.
constexpr std::size_t kCostLength = 9;
constexpr std::size_t kEnterPexLength = 127;
constexpr std::size_t kCommentLength = 79;

// One text lookup: destination gets the value, cut to length, and stays as it
// was when the key is absent.
void Lookup(Host& host, const std::string& path, std::string_view key, std::string& destination,
            std::size_t length) {
  if (const auto value = host.ReadIniKey(path, key)) destination = value->substr(0, length);
}

// A switch is on when its key is there with a value that means on; the whole
// value counts, however long.
bool LookupSwitch(Host& host, const std::string& path, std::string_view key) {
  const auto value = host.ReadIniKey(path, key);
  return value && IniSwitchOn(*value);
}

// A decimal cost of 0 to 65535; anything else (empty, letters, out of range)
// is not a cost and gets the default rather than a wrapped-around number.
std::int16_t ParseVowelCost(const std::string& text) {
  const char* begin = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  char* end = nullptr;
  const long value = std::strtol(begin, &end, 10);
  if (end == begin || value < 0 || value > 0xFFFF) return kDefaultVowelCost;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace

// GYR.INI: the host's settings lookup finds each key; its syntax is the host's.
void LoadSettings(Host& host, Settings& settings) {
  const std::string path = host.Variables().systemPath + "GYR.INI";
  std::string cost;

  Lookup(host, path, "CostVowel", cost, kCostLength);
  settings.vowelCost = ParseVowelCost(cost);

  settings.enterPex.clear();
  Lookup(host, path, "EnterPEX", settings.enterPex, kEnterPexLength);

  settings.beepFound = LookupSwitch(host, path, "BeepFound");
  settings.showLetterList = LookupSwitch(host, path, "ShowLetterList");

  settings.commentSpin = kDefaultCommentSpin;
  Lookup(host, path, "CommentSpin", settings.commentSpin, kCommentLength);
  settings.commentVowel = kDefaultCommentVowel;
  Lookup(host, path, "CommentVowel", settings.commentVowel, kCommentLength);
  settings.commentSolve = kDefaultCommentSolve;
  Lookup(host, path, "CommentSolve", settings.commentSolve, kCommentLength);
}

}  // namespace gyr
