// GYR.INI as a sysop's editor may leave it: the input is the whole file. The
// door's seven keys are looked up in it with their buffer sizes, and then
// read as the door does at the start of a visit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "bbs/IniFile.h"
#include "settings/Settings.h"
#include "support/TestHost.h"

namespace {

using gyr::fuzz::Require;

struct Lookup {
  std::string_view key;
  std::size_t size;
};

constexpr Lookup kLookups[] = {
    {"CostVowel", 10},   {"EnterPEX", 128},    {"BeepFound", 5},     {"ShowLetterList", 5},
    {"CommentSpin", 80}, {"CommentVowel", 80}, {"CommentSolve", 80},
};

// No value can hold a line end, so a destination that still reads this was
// left alone.
constexpr std::string_view kUntouched = "\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = gyr::fuzz::WriteScratchFile("GYR.INI", data, size);
  for (const Lookup& lookup : kLookups) {
    std::string value(kUntouched);
    const int on = gyr::ReadIniValue(path, lookup.key, value, lookup.size);
    if (value == kUntouched) {
      Require(on == 0, "a lookup answered on without a value");
      continue;
    }
    Require(value.size() < lookup.size, "a value overran its buffer size");
    Require(value.find('\n') == std::string::npos, "a value runs past its line");
  }

  gyr::testing::TestHost host;
  host.SetSystemPath(gyr::fuzz::ScratchDir());
  gyr::Settings settings;
  gyr::LoadSettings(host, settings);
  Require(settings.enterPex.size() < 128, "the pause prompt overran its buffer");
  for (const std::string* comment :
       {&settings.commentSpin, &settings.commentVowel, &settings.commentSolve}) {
    Require(comment->size() < 80, "a comment overran its buffer");
  }
  return 0;
}
