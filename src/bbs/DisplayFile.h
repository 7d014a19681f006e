// Finds and reads a display file (an ANSI or ASCII art screen).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gyr {

// Looks in directory for name.ANS (when the caller has ANSI), then name.ASC,
// then the bare name, matching file names without regard to case. Returns the
// bytes before the first 0x1A: what follows it (a SAUCE record) is never shown.
// Each file is read as the folder's read-only files are (see FolderRead), its
// first 1 MiB; one that is refused (a link a co-user could have planted, a
// FIFO) is passed over, and refusal, when given and still empty, gets a line
// for the log saying which and why.
std::optional<std::string> ReadDisplayFile(const std::string& directory, std::string_view name,
                                           bool ansi, std::string* refusal = nullptr);

}  // namespace gyr
