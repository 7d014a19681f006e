// GYR.STF: loading the ten places at the start of a visit and saving them.
#pragma once

#include <cstdint>
#include <string_view>

#include "bbs/FolderLock.h"
#include "visit/HighScoreTable.h"

namespace gyr {

struct Visit;

// Reads ScoreFilePath into places 1 to 10; the default table when it cannot.
void LoadHighScores(Visit& visit);
// Writes places 1 to 10 back to ScoreFilePath. Other nodes may have saved
// since this visit loaded: under the lock beside the file the save reads it
// again and, when it changed, enters this visit's results into what is there
// now. A save that does not happen (a file the sysop made read-only, a link
// in the file's place, the lock not had in time, a full disk, no permission)
// logs one line with the reason and the results it loses, and the visit's
// best result no longer counts as entered.
void SaveHighScores(Visit& visit, const LockWait& wait = {});
// For a visit cut off by a hang-up or its time limit: saves when the table
// was loaded and this visit has offered results that are not saved yet.
void SaveHighScoresAfterHangUp(Visit& visit);

}  // namespace gyr
