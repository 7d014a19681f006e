// Settings lookup in a plain INI file, shared by every host.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gyr {

// Reads "Key = Value" lines: keys match without regard to case, lines that
// start with ';' or '#' are comments, "[section]" headers are ignored, blanks
// around key and value are trimmed. On a hit the value, cut to size - 1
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
