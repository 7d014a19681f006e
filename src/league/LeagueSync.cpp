/*
 * Runs the two ends of the league's mail exchange. A board installs the hub's newest table, drops
 * from its queue what that table confirms, and sends the rest as one signed packet. The hub checks
 * the packets against its members' keys, merges them into its state and sends each member a signed
 * table. Results leave a board's queue only once a table covers them, so a lost packet is made
 * good by a later one. Both functions log what happens and return 0, or 1 when a step failed.
 */
#include "league/LeagueSync.h"

#include <algorithm>

#include "bbs/FolderLock.h"
#include "bbs/PathCalls.h"
#include "league/Bso.h"
#include "league/Ed25519.h"
#include "league/HubMerge.h"
#include "league/InstalledTable.h"
#include "league/LeagueFiles.h"

namespace gyr::league {
namespace {

constexpr std::size_t kFileLimit = kLeagueFileLimit;
constexpr const char* kPacketSuffix = ".glp";
constexpr const char* kTableSuffix = ".glt";
constexpr const char* kHubStateName = "HUB.STATE";

// Our own earlier packet still waiting in the outbound: every packet holds
// all that is queued, so the new one replaces it.
bool IsOurPacket(std::string_view path, std::string_view newFile) {
  // The last dash is the one before the number, even when the board's name has dashes of its own.
  // A dash before the last slash would belong to a folder, so such a path is refused.
  const auto slash = newFile.rfind('/');
  const auto dash = newFile.rfind('-');
  if (slash == std::string_view::npos || dash == std::string_view::npos || dash < slash) {
    return false;
  }
  // For "/out/BOARD-0000000012.glp" the stem is "/out/BOARD-", which matches
  // "/out/BOARD-0000000011.glp" but not the new file itself.
  const std::string_view stem = newFile.substr(0, dash + 1);  // ".../BOARD-"
  return path.size() > stem.size() && path.substr(0, stem.size()) == stem &&
         path.substr(path.size() - 4) == kPacketSuffix && path != newFile;
}

// 42 becomes "0000000042", so names sort in number order; a number of more than ten digits is kept
// whole.
std::string Padded(std::uint64_t n) {
  std::string text = std::to_string(n);
  return std::string(text.size() < 10 ? 10 - text.size() : 0, '0') + text;
}

}  // namespace

// The order matters: tables are installed before the queue is read, so that the newest
// appliedThrough decides what is still to be sent. The sync lock is held until return. Busy mail
// for the hub is no failure, since the results simply stay queued.
int SyncBoard(const LeagueConfig& config, const LogLine& log, const RunOptions& options) {
  if (config.hubKey.empty()) {
    log("league sync: HubKey is missing in " + std::string(kConfigName));
    return 1;
  }
  std::string reason;
  const auto key = LoadKeyFile(config.privateKey, reason);
  if (!key) {
    log("league sync: " + reason);
    return 1;
  }
  LockWait wait;
  wait.boundMs = options.lockBoundMs;
  const FolderLock syncLock(config.systemFolder + kSyncLockName, wait);
  if (!syncLock.Held()) {
    log("league sync: another sync holds the lock (" + syncLock.Reason() + "); try again later");
    return 1;
  }
  int status = 0;

  // The hub's tables: the newest good one is installed.
  const std::string tablePath = config.systemFolder + kTableName;
  std::optional<Table> installed = InstalledTable(config.systemFolder);
  // A table of a league this board has left says nothing about this one.
  if (installed && installed->league != config.league) installed.reset();
  // Tables are taken in name order, and each one installed raises the number the next must beat.
  // With table 7 installed, another 7 is refused as old and an 8 goes in.
  for (const std::string& name : FilesEndingWith(config.inbound, kTableSuffix)) {
    const std::string path = config.inbound + name;
    const auto bytes = ReadLeagueFile(path, kFileLimit, reason);
    if (!bytes) continue;  // still arriving, or gone: the next sync looks again
    std::string signature;
    auto table = ReadTableFile(*bytes, reason, &signature);
    if (table && !Verify(SplitSigned(*bytes)->body, signature, config.hubKey)) {
      table.reset();
      reason = "bad signature (not the hub's key)";
    } else if (table && table->league != config.league) {
      // The reason is built before the reset, because it reads the table that the reset destroys.
      reason = "a table of another league (" + table->league + ")";
      table.reset();
    } else if (table && installed && table->sequence <= installed->sequence) {
      reason = "an old table replayed (number " + std::to_string(table->sequence) + ", installed " +
               std::to_string(installed->sequence) + ")";
      table.reset();
    }
    if (!table) {
      std::string moveReason;
      if (!MoveAside(path, config.badFolder, moveReason)) log("league sync: " + moveReason);
      log("league sync: table " + name + " refused: " + reason + "; moved to " + config.badFolder);
      continue;
    }
    // The file is stored as it came, signature line included, and the inbound copy is removed only
    // afterwards. If the run stops between the two, the next sync finds that copy no newer than
    // the installed table and moves it aside.
    if (!ReplaceLeagueFile(tablePath, *bytes, reason)) {
      log("league sync: table " + std::to_string(table->sequence) + " not installed: " + reason);
      status = 1;
      continue;  // left in the inbound for the next sync
    }
    RemoveFile(path);
    log("league sync: installed table " + std::to_string(table->sequence));
    installed = table;
  }

  // The queue: what the table has is dropped, the rest goes out.
  const std::string queuePath = config.systemFolder + kQueueName;
  // AppendToQueue takes this same lock, so no new result can slip in between reading the queue
  // here and replacing it. It is held until return.
  const FolderLock queueLock(QueueLockPath(queuePath), wait);
  if (!queueLock.Held()) {
    log("league sync: the queue's lock: " + queueLock.Reason() + "; results stay queued");
    return 1;
  }
  bool missing = false;
  const auto bytes = ReadLeagueFile(queuePath, kFileLimit, reason, &missing);
  if (!bytes && !missing) {
    log("league sync: " + reason);
    return 1;
  }
  // A missing file is read as an empty queue, which DecodeQueue accepts; a damaged one ends the
  // run untouched.
  auto queue = DecodeQueue(bytes.value_or(""), config.board, reason);
  if (!queue) {
    log("league sync: " + queuePath + ": " + reason + "; left for the sysop");
    return 1;
  }
  // Stays 0 without a table or without a line for this board. Nothing is dropped then, as
  // sequences start at 1.
  std::uint64_t applied = 0;
  if (installed) {
    for (const BoardLine& b : installed->boards) {
      if (b.board == config.board) applied = b.appliedThrough;
    }
  }
  // With applied at 5, results 4 and 5 go and 6 and 7 stay.
  std::erase_if(queue->results, [&](const Result& r) { return r.sequence <= applied; });
  if (queue->results.empty()) {
    // An emptied queue is written back, not deleted, because it also carries the next result and
    // packet numbers. Where there was no file, none is made.
    if (bytes && !ReplaceLeagueFile(queuePath, EncodeQueue(*queue), reason)) {
      log("league sync: " + reason);
      return 1;
    }
    return status;
  }

  const BusyFlag busy(OutboundStem(config.outbound, config.defaultZone, config.hub));
  // The shortened queue is not saved on this path. That costs nothing: the next sync drops the
  // same results again from the installed table.
  if (!busy.Held()) {
    log("league sync: " + busy.Reason() + "; " + std::to_string(queue->results.size()) +
        " results stay queued");
    return status;
  }
  // The packet's number is spent before the packet goes out, so that no two
  // packets ever share one, whatever fails below.
  Packet packet{config.league, config.board, queue->nextPacket++, queue->results};
  if (!ReplaceLeagueFile(queuePath, EncodeQueue(*queue), reason)) {
    log("league sync: " + reason + "; results stay queued");
    return 1;
  }
  const std::string body = PacketBody(packet);
  // A failure from here on leaves a gap in the packet numbers, while the results are still in the
  // saved queue.
  const auto signature = Sign(body, *key, reason);
  if (!signature) {
    log("league sync: " + reason);
    return 1;
  }
  MakeSharedFolders(config.packetFolder);
  const std::string file =
      config.packetFolder + config.board + "-" + Padded(packet.sequence) + kPacketSuffix;
  // The packet file is complete before it is attached, and it is removed when either step fails,
  // so no unattached packet is left in the folder.
  if (!ReplaceLeagueFile(file, SignedFile(body, *signature), reason) ||
      !AttachFile(busy.Stem(), file, IsOurPacket, reason)) {
    RemoveFile(file);
    log("league sync: packet not sent: " + reason + "; results stay queued");
    return 1;
  }
  // The queue keeps the results just sent; a later table that covers them is what removes them.
  log("league sync: packet " + std::to_string(packet.sequence) + " with " +
      std::to_string(packet.results.size()) + " results attached for " +
      FormatFtnAddress(config.hub));
  return status;
}

// Packets change the state in memory first, the state is saved next, and only then are packets
// removed and tables sent. Keep that order: it lets a run that fails early be repeated from the
// inbound. The lock is held throughout, so two runs never work on one state.
int RunHub(const LeagueConfig& config, const LogLine& log, const RunOptions& options) {
  if (config.hubFolder.empty()) {
    log("league hub: HubFolder is missing in " + std::string(kConfigName));
    return 1;
  }
  std::string reason;
  const auto key = LoadKeyFile(config.privateKey, reason);
  if (!key) {
    log("league hub: " + reason);
    return 1;
  }
  MakeSharedFolders(config.hubFolder);
  LockWait wait;
  wait.boundMs = options.lockBoundMs;
  const FolderLock lock(config.hubFolder + "HUB.LCK", wait);
  if (!lock.Held()) {
    log("league hub: another run holds the lock (" + lock.Reason() + ")");
    return 1;
  }
  const std::string statePath = config.hubFolder + kHubStateName;
  bool missing = false;
  const auto stateBytes = ReadLeagueFile(statePath, kFileLimit, reason, &missing);
  if (!stateBytes && !missing) {
    log("league hub: " + reason);
    return 1;
  }
  // Without a state file this fresh state is used, with the table number still at zero; a file
  // that cannot be read or decoded ends the run instead of being replaced.
  HubState state;
  state.league = config.league;
  if (stateBytes) {
    auto read = DecodeHubState(*stateBytes, reason);
    if (!read || read->league != config.league) {
      log("league hub: " + statePath + ": " + (read ? "another league's state" : reason) +
          "; left for the sysop");
      return 1;
    }
    state = std::move(*read);
  }
  for (const Member& m : config.members) state.members[m.board];  // every member has a line

  const std::string badFolder = config.hubFolder + "BAD/";
  std::vector<std::string> appliedFiles;
  std::size_t appliedResults = 0;
  // Name order brings one board's packets in number order when they are named as SyncBoard names
  // them.
  for (const std::string& name : FilesEndingWith(config.inbound, kPacketSuffix)) {
    const std::string path = config.inbound + name;
    const auto bytes = ReadLeagueFile(path, kFileLimit, reason);
    if (!bytes) continue;
    std::optional<Packet> packet;
    const auto parts = SplitSigned(*bytes);
    if (!parts) {
      reason = "no signature line (garbage or truncated)";
    } else if ((packet = ParsePacketBody(parts->body, reason))) {
      // The board named in the packet is only a claim: it selects the key, and the signature must
      // then fit that key. All of this comes before ApplyPacket, so a refused packet has not
      // touched the state.
      const auto member = std::find_if(config.members.begin(), config.members.end(),
                                       [&](const Member& m) { return m.board == packet->board; });
      if (packet->league != config.league) {
        reason = "a packet of another league (" + packet->league + ")";
        packet.reset();
      } else if (member == config.members.end()) {
        reason = "from an unknown board (" + packet->board + ")";
        packet.reset();
      } else if (!Verify(parts->body, parts->signature, member->publicKey)) {
        reason = "bad signature (not " + packet->board + "'s key)";
        packet.reset();
      }
    }
    std::size_t applied = 0;
    // A packet that brings no new results but is no replay still counts as taken: it is logged
    // with 0 and its file is removed later.
    if (packet && ApplyPacket(state, *packet, applied) == PacketVerdict::Replayed) {
      reason = "replayed (packet " + std::to_string(packet->sequence) + " of " + packet->board +
               " was taken already)";
      packet.reset();
    }
    if (!packet) {
      std::string moveReason;
      if (!MoveAside(path, badFolder, moveReason)) log("league hub: " + moveReason);
      log("league hub: packet " + name + " refused: " + reason + "; moved to " + badFolder);
      continue;
    }
    appliedResults += applied;
    // The path is only noted here; the file has to outlive the saving of the state below.
    appliedFiles.push_back(path);
    log("league hub: packet " + std::to_string(packet->sequence) + " of " + packet->board + ": " +
        std::to_string(applied) + " new results of " + std::to_string(packet->results.size()));
  }

  // The number rises once per run however many packets came in, and a first run makes table 1 even
  // without any. A run with no packets keeps the number and serves the members still waiting for
  // that table.
  if (!appliedFiles.empty() || state.tableSequence == 0) ++state.tableSequence;
  // The state first: until it is on disk nothing is taken in, and the
  // packets stay in the inbound for the next run.
  if (!ReplaceLeagueFile(statePath, EncodeHubState(state), reason)) {
    log("league hub: not saved: " + reason + "; " + std::to_string(appliedFiles.size()) +
        " packets (" + std::to_string(appliedResults) +
        " new results) stay in the inbound for the next run");
    return 1;
  }
  // These packets are now part of the saved state, so the inbound copies are no longer needed.
  for (const std::string& path : appliedFiles) RemoveFile(path);

  // The table is rebuilt from the state on each run, so nothing but the state has to be kept for
  // members that missed it earlier.
  const std::string body = TableBody(BuildTable(state, state.tableSequence, options.now));
  const auto signature = Sign(body, *key, reason);
  if (!signature) {
    log("league hub: " + reason);
    return 1;
  }
  const std::string tableFile = SignedFile(body, *signature);
  const std::string outFolder = config.hubFolder + "OUT/";
  MakeSharedFolders(outFolder);
  int status = 0;
  bool attachedAny = false;
  for (const Member& m : config.members) {
    MemberState& member = state.members[m.board];
    // With the table at 8, a member at 8 is passed over and one still at 7 gets it.
    if (member.attachedTable >= state.tableSequence) continue;
    // The flag belongs to one member's address and is taken inside the loop, so busy mail for one
    // member does not hold up the others.
    const BusyFlag busy(OutboundStem(config.outbound, config.defaultZone, m.address));
    if (!busy.Held()) {
      log("league hub: table not attached for " + m.board + ": " + busy.Reason() +
          "; the next run tries again");
      continue;
    }
    // Each member gets a file of its own, with the board in its name, so removing one after a
    // failure leaves the others' tables alone.
    const std::string file = outFolder + config.league + "-" + m.board + "-" +
                             Padded(state.tableSequence) + kTableSuffix;
    if (!ReplaceLeagueFile(file, tableFile, reason) ||
        !AttachFile(busy.Stem(), file, nullptr, reason)) {
      RemoveFile(file);
      log("league hub: table not attached for " + m.board + ": " + reason);
      status = 1;
      continue;
    }
    // Set only after the attach succeeded, so a member that was busy or failed is tried again on
    // the next run.
    member.attachedTable = state.tableSequence;
    attachedAny = true;
  }
  if (attachedAny && !ReplaceLeagueFile(statePath, EncodeHubState(state), reason)) {
    // The members get this table again next run; they take it once.
    log("league hub: " + reason);
    status = 1;
  }
  log("league hub: table " + std::to_string(state.tableSequence) + ", " +
      std::to_string(appliedResults) + " new results");
  return status;
}

}  // namespace gyr::league
