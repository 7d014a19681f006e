#include "game/GameLoop.h"

#include "door/Visit.h"

namespace gyr {

void PlayGame(Visit& /*visit*/) {}

std::string StripLineBreaks(std::string_view source) {
  std::string out;
  for (char c : source) {
    if (c != '+') out += c;
  }
  return out;
}

}  // namespace gyr
