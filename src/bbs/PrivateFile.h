// A file for a secret (the league's private key): readable by the user who
// made it and nobody else. On Linux that is the file's mode (0600); on
// Windows its access list, which names the owner alone and takes nothing
// from the folder's.
#pragma once

#include <string>

#include "bbs/FolderFile.h"

namespace gyr {

// A new file at path, created exclusively (EEXIST when anything is there, a
// link included), open for writing, that only this user may read or write.
UniqueFd CreatePrivateFile(const std::string& path);

// Empty when the file at path is one only its owner may read; else why it is
// refused, for the sysop ("the private key ..." is put before it).
std::string PrivateFileProblem(const std::string& path);

}  // namespace gyr
