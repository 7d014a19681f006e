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
// The file is read as the folder's read-only files are (see FolderRead):
// its first 64 KiB, never through a link a co-user could have planted.
// error, when given, gets the errno of a file that could not be read (0 when
// it was).
std::optional<std::string> FindIniValue(const std::string& path, std::string_view key,
                                        int* error = nullptr);

// A switch is on unless its value is empty, 0, No, Off or False (any case).
bool IniSwitchOn(std::string_view value);

// FindIniValue for a buffer of size bytes: on a hit the value, cut to size - 1
// characters, goes to destination; on a miss destination is left alone.
// The result is non-zero when the key is found with a value that is none of:
// empty, 0, No, Off, False (any case).
// The file is read as the folder's read-only files are (see FolderRead):
// its first 64 KiB, never through a link a co-user could have planted.
// error, when given, gets the errno of a file that could not be read (0 when
// it was).
int ReadIniValue(const std::string& path, std::string_view key, std::string& destination,
                 std::size_t size, int* error = nullptr);

}  // namespace gyr
