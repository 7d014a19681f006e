// Who is in the door now, read from TOLVAN.ON, for the sysop's command line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "bbs/ActivityFile.h"

namespace gyr {

// The records of every node there can be (node numbers are 16-bit); a larger
// file is read only that far.
inline constexpr std::size_t kActivityFileLimit = 65535 * kActivityRecordSize;

// The file's bytes, at most kActivityFileLimit; none when it cannot be opened, or
// when it is a symbolic link or not a regular file (neither is followed or read).
std::optional<std::string> ReadActivityFile(const std::string& path);

// One line per node whose record holds a text: "node 3: Gyrandor : Playing"
// and a newline, in node order. A record's text ends at its first zero byte;
// control bytes are shown as a middle dot and the CP437 text as UTF-8. A
// record cut short at the file's end counts as far as it goes.
std::string FormatActivityList(const std::string& bytes);

}  // namespace gyr
