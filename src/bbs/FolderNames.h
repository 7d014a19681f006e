// The names of the regular files in a folder, read with a buffer of a few
// KiB rather than the C library's directory stream (32 KiB on the heap for
// every folder it opens).
#pragma once

#include <string>
#include <vector>

namespace gyr {

// The names of folder's entries that are regular files, links to one
// included, in the order the folder holds them; empty when it cannot be read.
std::vector<std::string> RegularFileNames(const std::string& folder);

}  // namespace gyr
