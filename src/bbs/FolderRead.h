// Files of the system folder that the door only reads: the settings, the
// puzzles and the title art. They are opened the way the written ones are
// (never blocking on a FIFO, regular files only, read to a bound that fits
// their format), except that a symbolic link is followed when no co-user
// could have planted it: the sysop may link GYR.WRD or the title to a file
// of their own. A link is followed only when root, the door's effective user
// or the owner of the folder it stands in owns it, the rule the kernel's
// protected_symlinks applies in shared folders; what it names is judged the
// same way in turn. The link judged is the link read, so that it cannot be
// swapped between the look and the open.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

#include "bbs/FolderFile.h"

namespace gyr {

// The bounds: GYR.INI, the puzzle file (65,535 lines of 68 characters and
// their line ends) and a display file.
inline constexpr std::size_t kSettingsFileBound = 64 * 1024;
inline constexpr std::size_t kPuzzleFileBound = 65'535 * 70;
inline constexpr std::size_t kDisplayFileBound = 1024 * 1024;

// errno for a link that is not followed because someone else owns it.
inline constexpr int kForeignLink = ELOOP;

// Opens path for reading. On failure the descriptor is empty and errno tells
// why: kForeignLink for a link that is not followed (or a chain of more
// than eight), EINVAL for something that is not a regular file, ENOENT and
// the system's other reasons.
UniqueFd OpenReadOnlyFolderFile(const std::string& path);

// Opens path as above and reads at most bound bytes of it from the start;
// false with errno set when it could not.
bool ReadFolderFile(const std::string& path, std::size_t bound, std::string& bytes);

// "it is a symbolic link that another user owns", "it is not a regular file",
// ...: why errno's open failed, for the one log line a refused file gets.
std::string ReadRefusalText(int error);

// True when the open failed for a reason the sysop should hear of (a link
// not followed, something that is not a file), rather than a file that is
// simply not there.
bool IsRefusal(int error);

}  // namespace gyr
