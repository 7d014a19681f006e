// Empties the high-score list for a sysop, safely while nodes are playing.
#pragma once

#include <optional>
#include <string>

#include "base/Result.h"

namespace gyr {

// Under the lock every node saves with, replaces GYR.STF by the default list
// (ten places of "Gyrandor" with 0). A visit still playing enters only its
// own new results into it when it saves. Gives what the file held (none
// when there was none); fails when the folder or a read-only GYR.STF may not
// be written.
Result<std::optional<std::string>> ResetScoreFile(const std::string& scoreFilePath);

}  // namespace gyr
