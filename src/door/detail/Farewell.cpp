#include "door/detail/Farewell.h"

#include <array>
#include <cstdint>

#include "host/Host.h"
#include "term/ColourPrint.h"

namespace gyr {
namespace {

// "··──" ends fading into magenta; \xFA is CP437's middle dot.
constexpr const char* kRuleLine =
    "@X08\xFA\xFA\xC4\xC4@X05\xC4\xC4@X0D\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4@X05\xC4\xC4"
    "@X08\xC4\xC4\xFA\xFA \xFA\xFA\xC4\xC4@X05\xC4\xC4@X0D"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "@X05\xC4\xC4@X08\xC4\xC4\xFA\xFA \xFA\xFA\xC4\xC4@X05\xC4\xC4@X0D"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4@X05\xC4\xC4@X08\xC4\xC4\xFA\xFA";

constexpr const char* kTitleLine =
    "  @X03[@X0BKVB@X03] @X0FP@X07roductions      @X0FG@X07 y r a n d o r       "
    "@X0BP@X03EX @X0BV@X03ersion @X0B1@X03.@X0B0";

// The credit line, 32 visible characters, in each step of its fade.
constexpr int kCreditColumn = 25;
constexpr int kCreditRow = 5;

struct FadeStep {
  const char* text;
  std::uint32_t pause;
};

constexpr std::array<FadeStep, 5> kCreditFade = {{
    {"@X08Letters spun by Kaia Bergh [KVB]", 50},
    {"@X07Letters spun by Kaia Bergh [KVB]", 50},
    // The first two words bright, the initials and the tag's letters cyan.
    {"@X0FLetters spun @X03by @X0BK@X03aia @X0BB@X03ergh [@X0BKVB@X03]", 300},
    {"@X07Letters spun by Kaia Bergh [KVB]", 50},
    {"@X08Letters spun by Kaia Bergh [KVB]", 50},
}};

}  // namespace

void ShowFarewell(Host& host) {
  host.PrintFormatted("\x07\x0C");
  ColourPrintLine(host, kRuleLine);
  ColourPrintLine(host, kTitleLine);
  ColourPrintLine(host, kRuleLine);
  for (const FadeStep& step : kCreditFade) {
    host.MoveCursor(kCreditColumn, kCreditRow);
    ColourPrint(host, step.text);
    host.Pause(step.pause);
  }
  host.MoveCursor(1, kCreditRow);
  host.ClearToEol();
}

}  // namespace gyr
