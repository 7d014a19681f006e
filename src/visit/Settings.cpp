#include "visit/Settings.h"

#include <cctype>
#include <cstdlib>

#include "host/Host.h"

namespace gyr {
namespace {

// Buffer sizes of the lookups: a value keeps at most size - 1 characters.
constexpr std::size_t kCostSize = 10;
constexpr std::size_t kSwitchSize = 5;
constexpr std::size_t kEnterPexSize = 128;
constexpr std::size_t kCommentSize = 80;

// One lookup; the value is cut to fit its buffer even if a host does not.
int Lookup(Host& host, const std::string& path, std::string_view key, std::string& destination,
           std::size_t size) {
  const int result = host.ReadIniKey(path, key, destination, size);
  if (destination.size() > size - 1) destination.resize(size - 1);
  return result;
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
  const std::string path = host.Variables().SystemPath + "GYR.INI";
  std::string scratch;

  Lookup(host, path, "CostVowel", scratch, kCostSize);
  settings.VowelCost = ParseVowelCost(scratch);

  settings.EnterPEX.clear();
  Lookup(host, path, "EnterPEX", settings.EnterPEX, kEnterPexSize);

  // Only the lookup's answer counts for the switches, never the value text.
  scratch.clear();
  settings.BeepFound = Lookup(host, path, "BeepFound", scratch, kSwitchSize) != 0;
  scratch.clear();
  settings.ShowLetterList = Lookup(host, path, "ShowLetterList", scratch, kSwitchSize) != 0;

  settings.CommentSpin = kDefaultCommentSpin;
  Lookup(host, path, "CommentSpin", settings.CommentSpin, kCommentSize);
  settings.CommentVowel = kDefaultCommentVowel;
  Lookup(host, path, "CommentVowel", settings.CommentVowel, kCommentSize);
  settings.CommentSolve = kDefaultCommentSolve;
  Lookup(host, path, "CommentSolve", settings.CommentSolve, kCommentSize);
}

}  // namespace gyr
