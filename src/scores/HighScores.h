// GYR.STF: loading the ten places at the start of a visit and saving them.
#pragma once

#include <string>

#include "bbs/FolderLock.h"
#include "scores/HighScoreTable.h"

namespace gyr {

class Host;

// Reads the file at scoreFilePath into places 1 to 10 of table; the default
// table when it cannot. host gets the log line of a file that is refused.
void LoadHighScores(Host& host, const std::string& scoreFilePath, HighScoreTable& table);
// Writes places 1 to 10 back to scoreFilePath. Other nodes may have saved
// since this visit loaded: under the lock beside the file the save reads it
// again and, when it changed, enters this visit's results into what is there
// now. A save that does not happen (a file the sysop made read-only, a link
// in the file's place, the lock not had in time, a full disk, no permission)
// logs one line with the reason and the results it loses, and the visit's
// best result no longer counts as entered.
void SaveHighScores(Host& host, const std::string& scoreFilePath, HighScoreTable& table,
                    const LockWait& wait = {});
// For a visit cut off by a hang-up or its time limit: saves when the table
// was loaded and this visit has offered results that are not saved yet.
void SaveHighScoresAfterHangUp(Host& host, const std::string& scoreFilePath, HighScoreTable& table);

}  // namespace gyr
