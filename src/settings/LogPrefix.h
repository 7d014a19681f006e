// How the door's lines in the log begin.
#pragma once

#include <string>
#include <string_view>

namespace gyr {

// Every line the door writes to the log starts with this. Sysops' tools look
// for it, so it stays as it is whatever the program's version.
inline constexpr std::string_view kLogPrefix = "Gyr 1.0";

// A line of the door's log: "Gyr 1.0 : " and text.
inline std::string DoorLogLine(std::string_view text) {
  return std::string(kLogPrefix) + " : " + std::string(text);
}

}  // namespace gyr
