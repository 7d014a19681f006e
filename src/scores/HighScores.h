// GYR.STF: loading the ten places at the start of a visit and saving them.
#pragma once

namespace gyr {

struct Visit;

// Reads ScoreFilePath into places 1 to 10; the default table when it cannot.
void LoadHighScores(Visit& visit);
// Writes places 1 to 10 back to ScoreFilePath. Other nodes may have saved
// since this visit loaded: under the lock beside the file the save reads it
// again and, when it changed, enters this visit's results into what is there
// now. Skipped silently when the folder is not writable.
void SaveHighScores(Visit& visit);
// For a visit cut off by a hang-up or its time limit: saves when the table
// was loaded and this visit has offered results that are not saved yet.
void SaveHighScoresAfterHangUp(Visit& visit);

}  // namespace gyr
