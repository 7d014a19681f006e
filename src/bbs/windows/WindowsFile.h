// What the Windows side of the file layer shares: paths as the system's wide
// strings, its error codes as the errno values the headers promise, and the
// handle behind a descriptor.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace gyr {

// UTF-8 to the UTF-16 the wide calls take; '/' stays, which they accept.
std::wstring WidePath(const std::string& path);

// And back: a name or path the wide calls gave, as UTF-8.
std::string Utf8Of(std::wstring_view wide);

// GetLastError()'s code as the errno the same failure gives on Linux.
int ErrnoOf(DWORD error);

// Sets errno from GetLastError() and returns false, for "return Failed();".
bool Failed();

// The system handle a descriptor of ours holds.
HANDLE HandleOf(int fd);

// What stands at path, a reparse point itself and not what it names; false
// with errno set when nothing does or it cannot be opened to tell.
bool InformationOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& info);

// The file's last change, in nanoseconds since 1601 (FILETIME's epoch).
long long NanosecondsOf(const FILETIME& time);

// Now, on the same scale.
long long NowNanoseconds();

}  // namespace gyr
