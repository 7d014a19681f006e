// The host's log: one line per entry, shared by every node.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace gyr {

// "2026-12-21 23:45:15 node 1: text". The text comes from outside (settings,
// names): control bytes become '?' so that an entry stays one line.
std::string FormatLogLine(int node, std::string_view text, std::time_t when);

// Opens the file for appending, writes the line, closes it again, so that
// entries of several nodes never mix. A failure to log is silent.
void AppendLogLine(const std::string& path, int node, std::string_view text, std::time_t when);

}  // namespace gyr
