// The league's bytes as they travel between boards: a result, a packet of a
// board's results for the hub, and the hub's league table. Each is plain
// text, one record a line, in one canonical form: the bytes that are signed
// are exactly the lines before the signature line, and a reader refuses any
// other spelling (docs/league-format.md). Names and aliases travel as hex,
// so that no byte of them is ever a line end or a field separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyr::league {

inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kPublicKeySize = 32;
inline constexpr std::size_t kMaxNameSize = 32;   // league and board names
inline constexpr std::size_t kMaxAliasSize = 25;  // as on the board's own list
inline constexpr std::size_t kTablePlaces = 10;
// A packet holds at most this many results; a reader refuses more.
inline constexpr std::size_t kMaxPacketResults = 100'000;

// One finished game's banked result. Its id across the league is board and
// sequence: the board numbers its results 1, 2, 3... and never reuses one.
struct Result {
  std::string board;
  std::uint64_t sequence = 0;
  std::uint32_t score = 0;
  std::int64_t when = 0;  // seconds since 1970, the board's clock
  std::string player;     // the stable player key, at most 32 bytes
  std::string alias;      // the alias shown, at most 25 bytes
};

struct Packet {
  std::string league;
  std::string board;
  std::uint64_t sequence = 0;  // the board's packet number, 1, 2, 3...
  std::vector<Result> results;
};

// One place of the league's ten, or a board's best.
struct Place {
  std::uint32_t score = 0;
  std::string board;
  std::string alias;
  std::int64_t when = 0;
  std::uint64_t sequence = 0;  // the result's sequence on its board
};

struct BoardLine {
  std::string board;
  // Every result 1..appliedThrough of the board is in the league: the board
  // may drop them from its queue.
  std::uint64_t appliedThrough = 0;
  std::optional<Place> best;
};

struct Table {
  std::string league;
  std::uint64_t sequence = 0;  // the hub's table number, 1, 2, 3...
  std::int64_t when = 0;
  std::vector<BoardLine> boards;  // by board name
  std::vector<Place> places;      // best first, at most ten
};

// A league or board name: 1 to 32 of A-Z a-z 0-9 . _ -
bool IsLeagueName(std::string_view name);

std::string ToHex(std::string_view bytes);
std::optional<std::string> FromHex(std::string_view hex);

// The order of the league's places: higher score first; on a tie the earlier
// result, then the board name, then the sequence.
bool PlacesBefore(const Place& a, const Place& b);
Place PlaceOf(const Result& result);

// The canonical bytes that are signed (everything but the signature line).
std::string PacketBody(const Packet& packet);
std::string TableBody(const Table& table);
// Body and signature: the whole file.
std::string SignedFile(const std::string& body, std::string_view signature);

// A file split into its signed body and its signature; nothing when it has
// no well-formed signature line at its end.
struct SignedParts {
  std::string body;
  std::string signature;  // kSignatureSize bytes
};
std::optional<SignedParts> SplitSigned(std::string_view file);

// The body read back; nothing, and a reason, when it is not in canonical form.
std::optional<Packet> ParsePacketBody(std::string_view body, std::string& reason);
std::optional<Table> ParseTableBody(std::string_view body, std::string& reason);

}  // namespace gyr::league
