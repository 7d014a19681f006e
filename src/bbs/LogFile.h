// The host's log: one line per entry, shared by every node.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace gyr {

// Past this size the log becomes path + ".OLD" (one generation is kept) and
// a new one starts.
inline constexpr std::size_t kLogRotateBytes = 1024 * 1024;

// The log a visit or the server writes to: the one the sysop named (--log),
// else GYR.LOG in the system directory (which ends with '/').
std::string LogFilePath(const std::string& systemPath, const std::string& namedLog);

// "2026-12-21 23:45:15 node 1: text". The text comes from outside (settings,
// names): control bytes become '?' so that an entry stays one line.
std::string FormatLogLine(int node, std::string_view text, std::time_t when);

// Opens the file for appending, writes the line in one write, closes it
// again, so that entries of several nodes never mix. A symbolic link or a
// FIFO in the log's place is not written to. False when the line could not
// be written; the caller decides whether anyone can be told.
bool AppendLogLine(const std::string& path, int node, std::string_view text, std::time_t when,
                   std::size_t rotateBytes = kLogRotateBytes);

}  // namespace gyr
