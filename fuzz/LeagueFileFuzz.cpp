// A packet or a league table as a mailer may deliver it: from any board of
// the network, or from anyone who can drop a file in an inbound. The first
// byte picks the reader. Whatever is accepted must read back to the very
// bytes it came from (one canonical form), and a table's places stay in
// order and at most ten.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "league/HubMerge.h"
#include "league/LeagueFormat.h"

namespace {

using gyr::fuzz::Require;
namespace league = gyr::league;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string file(gyr::fuzz::AsText(data + 1, size - 1));
  const auto parts = league::SplitSigned(file);
  // The readers see the body whether or not a signature line is there.
  const std::string body = parts ? parts->body : file;
  std::string reason;
  if (data[0] % 2 == 0) {
    if (const auto packet = league::ParsePacketBody(body, reason)) {
      Require(league::PacketBody(*packet) == body, "an accepted packet is not canonical");
      Require(packet->results.size() <= league::kMaxPacketResults, "too many results");
      league::HubState state;
      state.league = packet->league;
      std::size_t applied = 0;
      league::ApplyPacket(state, *packet, applied);
      Require(state.places.size() <= league::kTablePlaces, "more than ten places");
      league::ApplyPacket(state, *packet, applied);
      Require(applied == 0, "a packet twice counted twice");
      const auto again = league::DecodeHubState(league::EncodeHubState(state), reason);
      Require(again && league::EncodeHubState(*again) == league::EncodeHubState(state),
              "the hub's state does not read back");
    } else {
      Require(!reason.empty(), "a refused packet gives no reason");
    }
  } else {
    if (const auto table = league::ParseTableBody(body, reason)) {
      Require(league::TableBody(*table) == body, "an accepted table is not canonical");
      Require(table->places.size() <= league::kTablePlaces, "more than ten places");
      for (std::size_t i = 1; i < table->places.size(); ++i) {
        Require(league::PlacesBefore(table->places[i - 1], table->places[i]),
                "the places are not in order");
      }
    } else {
      Require(!reason.empty(), "a refused table gives no reason");
    }
  }
  return 0;
}
