// Moving a full log aside: the part of the log that asks the system which
// file stands at a path, one implementation per platform.
#pragma once

#include <cstddef>
#include <string>

namespace gyr {

enum class Rotation { NotFull, Moved, CutShort };

// A full log is moved aside, unless another node has done so already (the
// file at path is no longer the one we opened). When it cannot be moved (a
// folder or anything else the rename cannot replace stands at GYR.LOG.OLD)
// the bound still holds: the log is emptied and starts again with a line
// that says why. why gets the reason then.
Rotation RotateIfFull(int fd, const std::string& path, std::size_t rotateBytes, int& why);

}  // namespace gyr
