/*
 * Turns the rows of kTelnetOptions into the policies a TelnetCodec answers by, and into the first
 * offers and requests of a session. The two policy arrays are built at compile time.
 */
#include "telnet/SessionOptions.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "telnet/TelnetOptions.h"

namespace gyr {
namespace {

constexpr std::size_t kRows = std::size(kTelnetOptions);

constexpr TelnetOptionPolicy PolicyOf(const TelnetOptionRow& row) {
  return {static_cast<std::uint8_t>(row.option), row.weWill, row.clientMay};
}

constexpr std::array<TelnetOptionPolicy, kRows> kEveryRow = [] {
  std::array<TelnetOptionPolicy, kRows> policies{};
  for (std::size_t i = 0; i < kRows; ++i) policies[i] = PolicyOf(kTelnetOptions[i]);
  return policies;
}();

// Counted ahead because the array below needs its size as a constant; both loops test doorKeeps,
// so the array is filled exactly.
constexpr std::size_t kDoorRows = [] {
  std::size_t count = 0;
  for (const TelnetOptionRow& row : kTelnetOptions) count += row.doorKeeps ? 1 : 0;
  return count;
}();

constexpr std::array<TelnetOptionPolicy, kDoorRows> kDoorKeeps = [] {
  std::array<TelnetOptionPolicy, kDoorRows> policies{};
  std::size_t at = 0;
  for (const TelnetOptionRow& row : kTelnetOptions) {
    if (row.doorKeeps) policies[at++] = PolicyOf(row);
  }
  return policies;
}();

}  // namespace

std::span<const TelnetOptionPolicy> SessionPolicies(TelnetSide side) {
  if (side == TelnetSide::Door) return kDoorKeeps;
  return kEveryRow;
}

// On a new codec each ask leaves its end waiting, so the client's agreement is taken as the reply
// and not answered again.
void OpenSession(TelnetCodec& codec) {
  for (const TelnetOptionRow& row : kTelnetOptions) {
    const auto option = static_cast<std::uint8_t>(row.option);
    if (row.offer) codec.Negotiate(TelnetVerb::Will, option);
    if (row.request) codec.Negotiate(TelnetVerb::Do, option);
  }
}

}  // namespace gyr
