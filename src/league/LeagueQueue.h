// A board's outgoing queue, GYRLEAGUE.Q in the system folder: the results
// not yet in the league's table, and the numbers the next result and the
// next packet get. It has GYR.STF's protection (the folder's safe opening,
// a lock, a whole-file replace); the results are signed from the board on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "league/LeagueFormat.h"

namespace gyr::league {

struct Queue {
  std::uint64_t nextResult = 1;
  std::uint64_t nextPacket = 1;
  std::vector<Result> results;  // by sequence
};

std::string EncodeQueue(const Queue& queue);
std::optional<Queue> DecodeQueue(const std::string& bytes, const std::string& board,
                                 std::string& reason);

// The queue's lock file (a FolderLock, as GYR.STF's).
std::string QueueLockPath(const std::string& queuePath);

// A result as the door has it, before the queue numbers it.
struct NewResult {
  std::string player;
  std::string alias;
  std::uint32_t score = 0;
  std::int64_t when = 0;
};

using LogLine = std::function<void(const std::string&)>;

// Appends results to the queue at queuePath under its lock. False, with one
// line logged naming what was lost, when it cannot.
bool AppendToQueue(const std::string& queuePath, const std::string& board,
                   const std::vector<NewResult>& results, const LogLine& log, int lockBoundMs);

}  // namespace gyr::league
