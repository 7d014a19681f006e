#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "league/HubMerge.h"

namespace gyr::league {
namespace {

// The reference merge: every distinct result (by board and sequence) of the
// packets the hub took, all of them sorted, the first ten; each board's
// best by the same order. Written from the league's rules, not from the code.
struct Reference {
  std::vector<Place> places;
  std::map<std::string, Place> best;
};

bool RefBefore(const Result& a, const Result& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.when != b.when) return a.when < b.when;
  if (a.board != b.board) return a.board < b.board;
  return a.sequence < b.sequence;
}

Reference ReferenceMerge(const std::vector<Packet>& packets) {
  std::map<std::pair<std::string, std::uint64_t>, Result> unique;
  std::set<std::pair<std::string, std::uint64_t>> seenPackets;
  for (const Packet& p : packets) {
    if (!seenPackets.insert({p.board, p.sequence}).second) continue;  // a replay adds nothing
    for (const Result& r : p.results) unique.emplace(std::pair(r.board, r.sequence), r);
  }
  std::vector<Result> all;
  for (const auto& [id, r] : unique) all.push_back(r);
  std::sort(all.begin(), all.end(), RefBefore);
  Reference ref;
  for (const Result& r : all) {
    if (ref.places.size() < 10)
      ref.places.push_back({r.score, r.board, r.alias, r.when, r.sequence});
    if (!ref.best.count(r.board))
      ref.best[r.board] = {r.score, r.board, r.alias, r.when, r.sequence};
  }
  return ref;
}

void ExpectSame(const std::vector<Place>& got, const std::vector<Place>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].board, want[i].board) << "place " << i + 1;
    EXPECT_EQ(got[i].sequence, want[i].sequence) << "place " << i + 1;
    EXPECT_EQ(got[i].score, want[i].score) << "place " << i + 1;
  }
}

// Boards send packets of everything still queued, so packets overlap; the
// mailer delivers some twice and out of order. Scores collide often.
std::vector<Packet> Traffic(std::mt19937& random) {
  std::vector<Packet> packets;
  for (const std::string board : {"ALPHA", "BETA", "GAMMA"}) {
    std::uint64_t next = 1, acked = 0;
    for (std::uint64_t seq = 1; seq <= 8; ++seq) {
      const std::uint64_t made = random() % 5;
      for (std::uint64_t i = 0; i < made; ++i) ++next;
      Packet p{"fsx", board, seq, {}};
      for (std::uint64_t r = acked + 1; r < next; ++r) {
        // The same result always has the same content, whichever packet carries it.
        std::mt19937 same(static_cast<unsigned>(r * 131 + board[0]));
        p.results.push_back({board, r, static_cast<std::uint32_t>(same() % 20 * 100 + 100),
                             static_cast<std::int64_t>(1000 + same() % 5), "p", "P" + board});
      }
      if (random() % 2 == 0) acked = next - 1;
      packets.push_back(p);
      if (random() % 4 == 0) packets.push_back(p);  // delivered twice
    }
  }
  std::shuffle(packets.begin(), packets.end(), random);
  return packets;
}

TEST(HubMerge, AgreesWithTheReferenceWhateverTheOrderAndDuplicates) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    const std::vector<Packet> packets = Traffic(random);
    HubState state;
    state.league = "fsx";
    std::size_t applied = 0, total = 0;
    for (const Packet& p : packets) {
      ApplyPacket(state, p, applied);
      total += applied;
      // Saved and read back between packets, as the hub does between runs.
      if (random() % 3 == 0) {
        std::string reason;
        auto again = DecodeHubState(EncodeHubState(state), reason);
        ASSERT_TRUE(again) << reason;
        state = *again;
      }
    }
    const Reference ref = ReferenceMerge(packets);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectSame(state.places, ref.places);
    for (const auto& [board, best] : ref.best) {
      ASSERT_TRUE(state.members[board].best);
      EXPECT_EQ(state.members[board].best->sequence, best.sequence);
    }
    std::set<std::pair<std::string, std::uint64_t>> distinct;
    for (const Packet& p : packets) {
      for (const Result& r : p.results) distinct.insert({r.board, r.sequence});
    }
    EXPECT_EQ(total, distinct.size()) << "every result counted exactly once";
  }
}

TEST(HubMerge, APacketTwiceIsAReplayAndChangesNothing) {
  HubState state;
  Packet p{"fsx", "ALPHA", 1, {{"ALPHA", 1, 500, 10, "a", "A"}, {"ALPHA", 2, 700, 11, "b", "B"}}};
  std::size_t applied = 0;
  EXPECT_EQ(ApplyPacket(state, p, applied), PacketVerdict::Applied);
  EXPECT_EQ(applied, 2u);
  const std::string before = EncodeHubState(state);
  EXPECT_EQ(ApplyPacket(state, p, applied), PacketVerdict::Replayed);
  EXPECT_EQ(applied, 0u);
  EXPECT_EQ(EncodeHubState(state), before);
  // A later packet holding the same results and one more adds only that one.
  p.sequence = 2;
  p.results.push_back({"ALPHA", 3, 100, 12, "c", "C"});
  EXPECT_EQ(ApplyPacket(state, p, applied), PacketVerdict::Applied);
  EXPECT_EQ(applied, 1u);
  EXPECT_EQ(BuildTable(state, 1, 0).boards[0].appliedThrough, 3u);
}

TEST(HubMerge, AppliedThroughWaitsForAGapToFill) {
  HubState state;
  std::size_t applied = 0;
  ApplyPacket(state, Packet{"fsx", "ALPHA", 5, {{"ALPHA", 3, 1, 0, "a", ""}}}, applied);
  EXPECT_EQ(BuildTable(state, 1, 0).boards[0].appliedThrough, 0u);
  ApplyPacket(state,
              Packet{"fsx", "ALPHA", 4, {{"ALPHA", 1, 1, 0, "a", ""}, {"ALPHA", 2, 1, 0, "a", ""}}},
              applied);
  EXPECT_EQ(BuildTable(state, 1, 0).boards[0].appliedThrough, 3u);
}

TEST(NumberSet, KeepsRangesAndReadsBack) {
  NumberSet set;
  for (std::uint64_t n : {5, 1, 3, 2, 9, 10, 4}) set.Insert(n);
  EXPECT_EQ(set.Encode(), "1-5,9-10");
  EXPECT_EQ(set.ContiguousFromOne(), 5u);
  EXPECT_TRUE(set.Contains(10));
  EXPECT_FALSE(set.Contains(6));
  EXPECT_EQ(NumberSet::Decode("1-5,9-10")->Encode(), "1-5,9-10");
  for (const char* bad : {"", "5-1", "1-3,2", "1-3,4", "a", "1-", "1,,2"}) {
    EXPECT_FALSE(NumberSet::Decode(bad)) << bad;
  }
}

}  // namespace
}  // namespace gyr::league
