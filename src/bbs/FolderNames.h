// The names in a folder, read with a buffer of a few KiB rather than the C
// library's directory stream (32 KiB on the heap for every folder it opens).
#pragma once

#include <string>
#include <vector>

namespace gyr {

// The names of folder's entries but "." and "..", whatever each one is (that
// is judged when it is opened), in the order the folder holds them; empty
// when it cannot be read.
std::vector<std::string> FolderEntryNames(const std::string& folder);

}  // namespace gyr
