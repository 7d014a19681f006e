// The hub's merge: what it has taken in from each member, and the league's
// table built from it. A result counts once by its id (board, sequence),
// whatever packet brings it and in whatever order the packets come; a packet
// whose number the hub has seen is a replay and is refused whole.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "league/LeagueFormat.h"

namespace gyr::league {

// Numbers seen, as sorted, disjoint, non-adjacent ranges.
class NumberSet {
 public:
  bool Contains(std::uint64_t n) const;
  void Insert(std::uint64_t n);
  // The largest n with 1..n all in the set (0 when 1 is not).
  std::uint64_t ContiguousFromOne() const;
  // "1-5,7" or "-".
  std::string Encode() const;
  static std::optional<NumberSet> Decode(const std::string& text);

 private:
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges_;
};

struct MemberState {
  NumberSet results;
  NumberSet packets;
  std::optional<Place> best;
  std::uint64_t attachedTable = 0;  // the last table file-attached to it
};

struct HubState {
  std::string league;
  std::uint64_t tableSequence = 0;
  std::map<std::string, MemberState> members;
  std::vector<Place> places;  // best first, at most ten
};

enum class PacketVerdict { Applied, Replayed };

// Applies a packet of a known member whose signature is good. Replayed: its
// number was seen; nothing changes. applied counts the new results.
PacketVerdict ApplyPacket(HubState& state, const Packet& packet, std::size_t& applied);

// The table of the state's members (every one, with or without results).
Table BuildTable(const HubState& state, std::uint64_t sequence, std::int64_t when);

std::string EncodeHubState(const HubState& state);
std::optional<HubState> DecodeHubState(const std::string& bytes, std::string& reason);

}  // namespace gyr::league
