// Finds and reads a display file (an ANSI or ASCII art screen).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gyr {

// Looks in directory for name.ANS (when the caller has ANSI), then name.ASC,
// then the bare name, matching file names without regard to case. Returns the
// bytes before the first 0x1A: what follows it (a SAUCE record) is never shown.
std::optional<std::string> ReadDisplayFile(const std::string& directory, std::string_view name,
                                           bool ansi);

}  // namespace gyr
