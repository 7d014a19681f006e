// The ten places as plain text, for the command line.
#pragma once

#include <string>

namespace gyr {

// One line per place, "%2d.  %-25.25s %9u" and a newline, read from the file
// as the door would (the default table when it cannot be read). Names are
// turned from CP437 into UTF-8, control bytes shown as a middle dot.
std::string FormatScoreList(const std::string& scoreFilePath);
// The same lines from the bytes of a file.
std::string FormatScoreRecords(const std::string& bytes);

}  // namespace gyr
