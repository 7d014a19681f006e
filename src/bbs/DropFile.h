// Drop files: what a BBS host tells a door about the caller it starts it for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Result.h"

namespace gyr {

enum class DropFileFormat { Door32Sys, DoorSys, DorInfo, ChainTxt };

// The BBS host that wrote a DOOR32.SYS, where the file gives it away; a door
// that knows it can pick that host's defaults.
enum class DropFileHost { Unknown, Synchronet, Enigma };

struct DropFileInfo {
  DropFileFormat format = DropFileFormat::Door32Sys;
  std::string alias;  // empty when the format has none
  std::string realName;
  bool ansi = false;
  int node = 0;                   // 0 when the file names none
  std::int64_t secondsLeft = -1;  // -1: no limit (missing or implausible)
  int commType = 0;               // 0 local, 1 serial, 2 telnet (DOOR32.SYS only)
  int handle = -1;                // the inherited descriptor, -1 for none
  // Who wrote it (DOOR32.SYS only).
  DropFileHost host = DropFileHost::Unknown;
};

// Reads a drop file, telling its format by the file name (any case).
Result<DropFileInfo> ReadDropFile(const std::string& path);

}  // namespace gyr
