// This node's record in TOLVAN.ON, the activity file that every node shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gyr {

class Host;

inline constexpr std::size_t kActivityRecordSize = 31;  // text of at most 30, then zeros
inline constexpr int kActivityAttempts = 10;
inline constexpr const char* kActivityFileName = "TOLVAN.ON";

// Writes text (cut to 30 characters) as this node's 31-byte record; true when
// the record was written whole. Callers do not act on a failure.
bool SetActivity(Host& host, std::string_view text);

enum class ActivityFileCreation { Created, AlreadyThere, Failed };

// Creates the file with nodeCount zero records, but only when no file is
// there: another node's file, and the records in it, are never truncated.
ActivityFileCreation CreateActivityFile(const std::string& path, int nodeCount);

}  // namespace gyr
