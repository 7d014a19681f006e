// What every Wine end-to-end test needs to find and name the Windows side.
#pragma once

#include <cstdlib>
#include <string>

namespace gyr::testing {

// The Windows build folder (GYR_WINDOWS_BUILD, which scripts/windows-test sets).
inline std::string WindowsBuild() {
  const char* folder = std::getenv("GYR_WINDOWS_BUILD");
  return folder != nullptr ? folder : "";
}

// A path of this machine as a Windows program under Wine names it.
inline std::string WinePath(const std::string& path) {
  std::string out = "Z:" + path;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

}  // namespace gyr::testing
