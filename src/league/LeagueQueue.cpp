#include "league/LeagueQueue.h"

#include <algorithm>

#include "bbs/FolderLock.h"
#include "league/LeagueConfig.h"
#include "league/LeagueFiles.h"

namespace gyr::league {
namespace {
constexpr std::string_view kMagic = "gyrandor-league-queue 1\n";
constexpr std::size_t kQueueLimit = 64u << 20;
}  // namespace

std::string EncodeQueue(const Queue& queue) {
  // The queue's results in a packet's lines: one reader for both.
  Packet packet{"queue", "queue", queue.nextPacket, queue.results};
  return std::string(kMagic) + "next-result " + std::to_string(queue.nextResult) + "\n" +
         PacketBody(packet);
}

std::optional<Queue> DecodeQueue(const std::string& bytes, const std::string& board,
                                 std::string& reason) {
  if (bytes.empty()) return Queue{};
  const std::string head = std::string(kMagic) + "next-result ";
  const auto lineEnd = bytes.find('\n', head.size());
  if (bytes.rfind(head, 0) != 0 || lineEnd == std::string::npos) {
    reason = "the queue is damaged";
    return std::nullopt;
  }
  Queue queue;
  try {
    queue.nextResult = std::stoull(bytes.substr(head.size(), lineEnd - head.size()));
  } catch (...) {
    reason = "the queue is damaged";
    return std::nullopt;
  }
  auto packet = ParsePacketBody(std::string_view(bytes).substr(lineEnd + 1), reason);
  if (!packet) {
    reason = "the queue is damaged: " + reason;
    return std::nullopt;
  }
  queue.nextPacket = packet->sequence;
  queue.results = std::move(packet->results);
  for (Result& r : queue.results) r.board = board;
  return queue;
}

std::string QueueLockPath(const std::string& queuePath) { return queuePath + ".LCK"; }

bool AppendToQueue(const std::string& queuePath, const std::string& board,
                   const std::vector<NewResult>& results, const LogLine& log, int lockBoundMs) {
  if (results.empty()) return true;
  auto lost = [&](const std::string& why) {
    std::string line = "league results not queued (" + why + "); lost:";
    for (std::size_t i = 0; i < results.size(); ++i) {
      line += (i == 0 ? " " : ", ") + results[i].alias + " " + std::to_string(results[i].score);
    }
    log(line);
    return false;
  };
  LockWait wait;
  wait.boundMs = lockBoundMs;
  const FolderLock lock(QueueLockPath(queuePath), wait);
  if (!lock.Held()) return lost(lock.Reason());
  std::string reason;
  bool missing = false;
  const auto bytes = ReadLeagueFile(queuePath, kQueueLimit, reason, &missing);
  if (!bytes && !missing) return lost(reason);
  auto queue = DecodeQueue(bytes.value_or(""), board, reason);
  // A damaged queue is kept for the sysop, never overwritten.
  if (!queue) return lost(reason);
  if (missing) {
    // A queue made again (a sysop deleted it) must not number results or
    // packets as ones the hub has already taken: the hub would count such
    // results as ones it has, and refuse such packets as replays. Packets
    // are numbered on from the time the queue was made; results from what
    // the installed table says the hub has.
    queue->nextPacket = static_cast<std::uint64_t>(std::max<std::int64_t>(1, results.front().when));
    const std::string folder = queuePath.substr(0, queuePath.rfind('/') + 1);
    std::string ignored;
    if (const auto table = ReadLeagueFile(folder + kTableName, 64u << 20, ignored)) {
      const auto parts = SplitSigned(*table);
      const auto read = parts ? ParseTableBody(parts->body, ignored) : std::nullopt;
      for (const BoardLine& line : read ? read->boards : std::vector<BoardLine>{}) {
        if (line.board == board) queue->nextResult = line.appliedThrough + 1;
      }
    }
  }
  for (const NewResult& r : results) {
    // The packet's limits, so that the queue always reads back.
    std::string player = r.player.substr(0, 32);
    if (player.empty()) player.push_back('-');  // not = "-": GCC 12 warns of an overlap
    queue->results.push_back({board, queue->nextResult++, r.score, r.when < 0 ? 0 : r.when, player,
                              r.alias.substr(0, kMaxAliasSize)});
  }
  if (!ReplaceLeagueFile(queuePath, EncodeQueue(*queue), reason)) return lost(reason);
  return true;
}

}  // namespace gyr::league
