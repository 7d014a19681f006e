// TOLVAN.ON, the activity file every node shares: one 31-byte record per
// node (node n at offset (n - 1) * 31), each a text of at most 30 characters
// followed by zeros. A blank record means the node is free. Other programs
// keep the file open, so records are always written in place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gyr {

inline constexpr std::size_t kActivityRecordSize = 31;  // text of at most 30, then zeros
inline constexpr const char* kActivityFileName = "TOLVAN.ON";

enum class ActivityFileCreation { Created, AlreadyThere, Failed };

// Creates the file with nodeCount zero records, but only when no file is
// there: another node's file, and the records in it, are never truncated.
ActivityFileCreation CreateActivityFile(const std::string& path, int nodeCount);

// Writes text (cut to 30 characters, then zeros) as node's record, in place;
// true when the record was written whole. Node 0 or less writes nothing.
bool WriteActivityRecord(const std::string& path, int node, std::string_view text);

// Writes 31 zero bytes over node's record, in place. A missing file is left
// missing (a blank record and no record mean the same); false when an
// existing file cannot be updated.
bool BlankActivityRecord(const std::string& path, int node);

}  // namespace gyr
