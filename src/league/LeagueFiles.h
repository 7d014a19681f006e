// The league's files on disk, with the care of the system folder's other
// files: no link followed, no FIFO waited on, a new file written whole under
// a temporary name and renamed into place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyr::league {

// Up to limit bytes of a regular file; nothing, and a reason, when it cannot
// be read. missing is set when there is no file at all.
std::optional<std::string> ReadLeagueFile(const std::string& path, std::size_t limit,
                                          std::string& reason, bool* missing = nullptr);

// Writes bytes to a temporary file beside path and renames it over path.
// False, with a reason, when the old file (or none) is still in place.
bool ReplaceLeagueFile(const std::string& path, std::string_view bytes, std::string& reason);

// The names of the regular files in folder whose names end with suffix (in
// any case), sorted; empty when the folder cannot be read.
std::vector<std::string> FilesEndingWith(const std::string& folder, std::string_view suffix);

// Moves path into folder (created when missing) under its own name with a
// number added when that name is taken; across file systems by a copy.
// False, with a reason, when the file is still where it was.
bool MoveAside(const std::string& path, const std::string& folder, std::string& reason);

// path with a '/' after it unless it has one or is empty.
std::string WithSlash(std::string path);

}  // namespace gyr::league
