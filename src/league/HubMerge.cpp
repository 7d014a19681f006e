/*
 * Keeps the hub's record of which packets and results it has seen and builds the league table from
 * it. ApplyPacket is the step that takes in new data: it filters by packet number, then by result
 * number, and updates the member's best and the shared top list together. BuildTable only reads
 * that state. EncodeHubState and DecodeHubState carry it between runs, with NumberSet's text form
 * for the seen numbers and the table format for the rest.
 */
#include "league/HubMerge.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/TextLines.h"

namespace gyr::league {

bool NumberSet::Contains(std::uint64_t n) const {
  // Finds the first range that starts after n, so only the one before it can hold n. With 1-5,7-9
  // and n = 8 that is 7-9, whose end 9 covers 8; for n = 6 it is 1-5, which does not.
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), n,
                             [](std::uint64_t v, const auto& r) { return v < r.first; });
  return it != ranges_.begin() && std::prev(it)->second >= n;
}

void NumberSet::Insert(std::uint64_t n) {
  if (Contains(n)) return;
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), n,
                             [](std::uint64_t v, const auto& r) { return v < r.first; });
  // Inserting 6 into 1-5,7-9 touches both neighbours and leaves the single range 1-9. Joining at
  // once keeps the ranges non-adjacent, which ContiguousFromOne relies on when it looks at the
  // first range alone.
  const bool joinsBefore = it != ranges_.begin() && std::prev(it)->second + 1 == n;
  const bool joinsAfter = it != ranges_.end() && n + 1 == it->first;
  if (joinsBefore && joinsAfter) {
    std::prev(it)->second = it->second;
    ranges_.erase(it);
  } else if (joinsBefore) {
    std::prev(it)->second = n;
  } else if (joinsAfter) {
    it->first = n;
  } else {
    ranges_.insert(it, {n, n});
  }
}

std::uint64_t NumberSet::ContiguousFromOne() const {
  return !ranges_.empty() && ranges_[0].first <= 1 ? ranges_[0].second : 0;
}

std::string NumberSet::Encode() const {
  if (ranges_.empty()) return "-";
  std::string text;
  for (const auto& [first, last] : ranges_) {
    if (!text.empty()) text += ',';
    text += std::to_string(first);
    if (last != first) {
      text += '-';  // appended: GCC 12 takes "-" + std::string for an overlapping copy
      text += std::to_string(last);
    }
  }
  return text;
}

std::optional<NumberSet> NumberSet::Decode(const std::string& text) {
  NumberSet set;
  if (text == "-") return set;
  if (text.empty() || text.find_first_not_of("0123456789-,") != std::string::npos) {
    return std::nullopt;
  }
  TextLines parts(text, ',');
  std::string part;
  while (parts.Next(part)) {
    if (part.empty() || part[0] == '-') return std::nullopt;
    try {
      std::size_t used = 0;
      const std::uint64_t first = std::stoull(part, &used);
      std::uint64_t last = first;
      // stoull stops at the first non-digit, so used points at the dash of "7-9" and the second
      // number must then reach the end of the part.
      if (used < part.size()) {
        if (part[used] != '-') return std::nullopt;
        std::size_t more = 0;
        last = std::stoull(part.substr(used + 1), &more);
        if (used + 1 + more != part.size()) return std::nullopt;
      }
      // Holds the text to the form Encode writes: "1-5,6" is refused because 5 + 1 reaches 6, and
      // so are "9-7" and ranges out of order.
      if (last < first || (!set.ranges_.empty() && set.ranges_.back().second + 1 >= first)) {
        return std::nullopt;
      }
      set.ranges_.push_back({first, last});
    } catch (...) {
      return std::nullopt;
    }
  }
  return set;
}

PacketVerdict ApplyPacket(HubState& state, const Packet& packet, std::size_t& applied) {
  applied = 0;
  MemberState& member = state.members[packet.board];
  if (member.packets.Contains(packet.sequence)) return PacketVerdict::Replayed;
  member.packets.Insert(packet.sequence);
  for (const Result& result : packet.results) {
    // The same result may come again under a new packet number; skipping it here keeps it from
    // taking a second place in the table.
    if (member.results.Contains(result.sequence)) continue;  // brought by an earlier packet
    member.results.Insert(result.sequence);
    ++applied;
    const Place place = PlaceOf(result);
    if (!member.best || PlacesBefore(place, *member.best)) member.best = place;
    auto& places = state.places;
    // upper_bound puts an equal place after those already there, so on a tie the earlier arrival
    // stays ahead. When the table is full the last entry drops out, which may be the one just
    // inserted.
    places.insert(std::upper_bound(places.begin(), places.end(), place, PlacesBefore), place);
    if (places.size() > kTablePlaces) places.pop_back();
  }
  return PacketVerdict::Applied;
}

Table BuildTable(const HubState& state, std::uint64_t sequence, std::int64_t when) {
  Table table;
  table.league = state.league;
  table.sequence = sequence;
  table.when = when;
  for (const auto& [board, member] : state.members) {
    table.boards.push_back({board, member.results.ContiguousFromOne(), member.best});
  }
  table.places = state.places;
  return table;
}

// The state file: a header, one line per member, then the places as a
// table's lines (one reader for both).
std::string EncodeHubState(const HubState& state) {
  std::string text = "gyrandor-league-hub 1\n";
  for (const auto& [board, m] : state.members) {
    text += "member " + board + " " + m.results.Encode() + " " + m.packets.Encode() + " " +
            std::to_string(m.attachedTable) + "\n";
  }
  // The time is written as 0 because DecodeHubState does not take it back into the state.
  return text + TableBody(BuildTable(state, state.tableSequence, 0));
}

std::optional<HubState> DecodeHubState(const std::string& bytes, std::string& reason) {
  TextLines lines(bytes);
  std::string line;
  if (!lines.Next(line) || line != "gyrandor-league-hub 1") {
    reason = "the hub's state is damaged";
    return std::nullopt;
  }
  HubState state;
  std::size_t tableStart = lines.Position();
  while (lines.Next(line) && line.rfind("member ", 0) == 0) {
    const std::vector<std::string> fields = Words(std::string_view(line).substr(7));
    // A line with too few words gives empty fields, which the checks below refuse, instead of
    // reading past the end.
    const auto field = [&fields](std::size_t i) { return i < fields.size() ? fields[i] : ""; };
    const std::string board = field(0), results = field(1), packets = field(2), attached = field(3);
    auto r = NumberSet::Decode(results);
    auto p = NumberSet::Decode(packets);
    if (!IsLeagueName(board) || !r || !p || attached.empty()) {
      reason = "the hub's state is damaged: " + line;
      return std::nullopt;
    }
    MemberState& m = state.members[board];
    m.results = *r;
    m.packets = *p;
    try {
      m.attachedTable = std::stoull(attached);
    } catch (...) {
      reason = "the hub's state is damaged: " + line;
      return std::nullopt;
    }
    // Moves only past lines that were member lines. The line that ends the loop has already been
    // read, so the table is parsed from this saved position and not from the reader's current one.
    tableStart = lines.Position();
  }
  const auto table = ParseTableBody(std::string_view(bytes).substr(tableStart), reason);
  if (!table) {
    reason = "the hub's state is damaged: " + reason;
    return std::nullopt;
  }
  state.league = table->league;
  state.tableSequence = table->sequence;
  state.places = table->places;
  // Member lines carry no best place; it comes back from the table's board lines.
  for (const BoardLine& b : table->boards) state.members[b.board].best = b.best;
  return state;
}

}  // namespace gyr::league
