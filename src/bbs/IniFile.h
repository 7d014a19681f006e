// Settings lookup in a plain INI file, shared by every host.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gyr {

// Reads "Key = Value" lines: keys match without regard to case, lines that
// start with ';' or '#' are comments, "[section]" headers are ignored, blanks
// around key and value are trimmed. The value of the first line of key, none
// when there is none or the file cannot be read.
std::optional<std::string> FindIniValue(const std::string& path, std::string_view key);

// A switch is on unless its value is empty, 0, No, Off or False (any case).
bool IniSwitchOn(std::string_view value);

// FindIniValue for a buffer of size bytes: on a hit the value, cut to size - 1
// characters, goes to destination; on a miss destination is left alone.
// The result is non-zero when the key is found with a value that is none of:
// empty, 0, No, Off, False (any case).
int ReadIniValue(const std::string& path, std::string_view key, std::string& destination,
                 std::size_t size);

}  // namespace gyr
