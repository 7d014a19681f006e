/*
 * Turns packets and tables into their signed text and back. Going out, PacketBody or TableBody
 * makes the body and SignedFile adds the signature line; coming in, SplitSigned cuts that line off
 * and a parser reads the body. Each parser ends by encoding what it read and comparing it with its
 * input, so a body has one accepted spelling. Only the form of a signature is looked at here:
 * checking it against a key is the caller's task.
 */
#include "league/LeagueFormat.h"

#include <charconv>
#include <tuple>

namespace gyr::league {
namespace {

constexpr std::string_view kPacketMagic = "gyrandor-league-packet 1";
constexpr std::string_view kTableMagic = "gyrandor-league-table 1";
constexpr std::string_view kSignatureTag = "signature ";
// Counted in bytes before hex, so up to 64 digits in the file. AppendToQueue cuts player keys to
// the same size, which keeps its queue readable.
constexpr std::size_t kMaxPlayerSize = 32;

// An empty value would leave two blanks in a row or a blank at the line's end. The dash cannot be
// mistaken for hex, which has an even number of digits.
std::string HexOrDash(std::string_view bytes) { return bytes.empty() ? "-" : ToHex(bytes); }

// The whole text must be the number: a blank, a plus sign, trailing characters or a value too big
// for Number gives nothing, as 4294967296 does for 32 bits. Leading zeros pass here and are caught
// by the parsers' final comparison.
template <typename Number>
std::optional<Number> ParseDecimal(std::string_view text) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Cuts at every single blank, so two blanks in a row give an empty field between them. The result
// has at least one field even for an empty line, which is why the parsers may look at f[0] before
// checking the size.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = line.find(' ', start);
    fields.push_back(line.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return fields;
}

// Lines of a body; every line ends with a line feed, the last one too.
std::optional<std::vector<std::string_view>> Lines(std::string_view body) {
  std::vector<std::string_view> lines;
  // With a line feed at the very end, the find below succeeds for each line and end is never npos.
  if (body.empty() || body.back() != '\n') return std::nullopt;
  std::size_t start = 0;
  while (start < body.size()) {
    const std::size_t end = body.find('\n', start);
    lines.push_back(body.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The limit counts decoded bytes: an alias limit of 25 allows 50 digits. An empty field is refused
// even when mayBeEmpty is set, because the dash is the one spelling of an empty value.
std::optional<std::string> HexField(std::string_view field, std::size_t limit, bool mayBeEmpty) {
  if (field == "-") return mayBeEmpty ? std::optional<std::string>("") : std::nullopt;
  auto bytes = FromHex(field);
  if (!bytes || bytes->empty() || bytes->size() > limit) return std::nullopt;
  return bytes;
}

std::optional<std::string> NameField(std::string_view field) {
  if (!IsLeagueName(field)) return std::nullopt;
  return std::string(field);
}

// "KEY VALUE" with VALUE a name or a number.
bool KeyLine(std::string_view line, std::string_view key, std::string_view& value) {
  // The length test asks for at least one character of value and also keeps line[key.size()] in
  // range. "league " with nothing after it has 7 characters against a key of 6, and is refused.
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key ||
      line[key.size()] != ' ') {
    return false;
  }
  value = line.substr(key.size() + 1);
  return true;
}

}  // namespace

// No blank or line feed passes, so a name is always one field of a line. No slash passes either,
// which matters where LeagueSync.cpp builds file names from board and league names.
bool IsLeagueName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameSize) return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and index before kDigits. Byte
    // 0xAF gives 10 and 15, written "af".
    const auto b = static_cast<unsigned char>(c);
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

// Empty input gives an empty string, not a failure, so HexField tests for that itself. "4a"
// becomes 4 * 16 + 10 = 74.
std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // capitals are not canonical
  };
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// A strict order: of two places equal in score, time, board and sequence, neither comes before the
// other. ParseTableBody relies on this to refuse a place listed twice. Score is compared apart
// because it runs downward while the rest run upward.
bool PlacesBefore(const Place& a, const Place& b) {
  if (a.score != b.score) return a.score > b.score;
  return std::tie(a.when, a.board, a.sequence) < std::tie(b.when, b.board, b.sequence);
}

// The values follow the order of Place's fields. The player key is left behind, so it never
// reaches a table.
Place PlaceOf(const Result& result) {
  return {result.score, result.board, result.alias, result.when, result.sequence};
}

// A result's own board is not written, since the header's board line covers them all;
// ParsePacketBody puts it back into each result.
std::string PacketBody(const Packet& packet) {
  std::string body;
  body += kPacketMagic;
  body += "\nleague " + packet.league + "\nboard " + packet.board + "\npacket " +
          std::to_string(packet.sequence) + "\n";
  for (const Result& r : packet.results) {
    body += "result " + std::to_string(r.sequence) + " " + std::to_string(r.score) + " " +
            std::to_string(r.when) + " " + HexOrDash(r.player) + " " + HexOrDash(r.alias) + "\n";
  }
  body += "end " + std::to_string(packet.results.size()) + "\n";
  return body;
}

namespace {
// The board is left out because both kinds of line that use these four fields print it earlier.
std::string PlaceFields(const Place& p) {
  return std::to_string(p.score) + " " + std::to_string(p.when) + " " + std::to_string(p.sequence) +
         " " + HexOrDash(p.alias);
}
}  // namespace

std::string TableBody(const Table& table) {
  std::string body;
  body += kTableMagic;
  body += "\nleague " + table.league + "\ntable " + std::to_string(table.sequence) + "\ntime " +
          std::to_string(table.when) + "\n";
  // A board without a best ends in a dash, giving 4 fields as in "board NAME 0 -"; with a best it
  // has 3 + 4 = 7. ParseTableBody tells the two apart by that count.
  for (const BoardLine& b : table.boards) {
    body += "board " + b.board + " " + std::to_string(b.appliedThrough) + " " +
            (b.best ? PlaceFields(*b.best) : "-") + "\n";
  }
  for (const Place& p : table.places) body += "place " + p.board + " " + PlaceFields(p) + "\n";
  body += "end " + std::to_string(table.boards.size()) + " " + std::to_string(table.places.size()) +
          "\n";
  return body;
}

std::string SignedFile(const std::string& body, std::string_view signature) {
  return body + std::string(kSignatureTag) + ToHex(signature) + "\n";
}

// The signature line has a fixed size, 10 + 128 + 1 = 139 bytes, and is cut from the end without a
// search. Text in the body that looks like a signature line therefore has no effect.
std::optional<SignedParts> SplitSigned(std::string_view file) {
  const std::size_t lineSize = kSignatureTag.size() + kSignatureSize * 2 + 1;
  if (file.size() < lineSize) return std::nullopt;
  const std::string_view line = file.substr(file.size() - lineSize);
  if (line.substr(0, kSignatureTag.size()) != kSignatureTag || line.back() != '\n') {
    return std::nullopt;
  }
  const std::size_t bodySize = file.size() - lineSize;
  // The signature must start a line of its own. An empty body gets through here and is refused
  // later by Lines.
  if (bodySize > 0 && file[bodySize - 1] != '\n') return std::nullopt;
  auto signature = FromHex(line.substr(kSignatureTag.size(), kSignatureSize * 2));
  if (!signature) return std::nullopt;
  return SignedParts{std::string(file.substr(0, bodySize)), *signature};
}

std::optional<Packet> ParsePacketBody(std::string_view body, std::string& reason) {
  auto fail = [&](std::string why) -> std::optional<Packet> {
    reason = std::move(why);
    return std::nullopt;
  };
  const auto lines = Lines(body);
  // Five lines are the least: the magic, three header lines and the end line. This makes indexes 1
  // to 3 valid and keeps last - 4 below from wrapping under zero.
  if (!lines || lines->size() < 5 || (*lines)[0] != kPacketMagic) {
    return fail("not a league packet");
  }
  Packet packet;
  std::string_view value;
  if (!KeyLine((*lines)[1], "league", value) || !IsLeagueName(value)) return fail("no league");
  packet.league = value;
  if (!KeyLine((*lines)[2], "board", value) || !IsLeagueName(value)) return fail("no board");
  packet.board = value;
  std::optional<std::uint64_t> number;
  if (!KeyLine((*lines)[3], "packet", value) || !(number = ParseDecimal<std::uint64_t>(value))) {
    return fail("no packet number");
  }
  packet.sequence = *number;
  const std::size_t last = lines->size() - 1;
  if (last - 4 > kMaxPacketResults) return fail("too many results");
  for (std::size_t i = 4; i < last; ++i) {
    const auto f = Fields((*lines)[i]);
    if (f.size() != 6 || f[0] != "result") return fail("a result line is damaged");
    Result r;
    r.board = packet.board;
    const auto seq = ParseDecimal<std::uint64_t>(f[1]);
    const auto score = ParseDecimal<std::uint32_t>(f[2]);
    const auto when = ParseDecimal<std::int64_t>(f[3]);
    const auto player = HexField(f[4], kMaxPlayerSize, false);
    const auto alias = HexField(f[5], kMaxAliasSize, true);
    // Sequences start at 1; 0 is kept free because an appliedThrough of 0 means that no result is
    // in the league yet.
    if (!seq || *seq == 0 || !score || !when || !player || !alias) {
      return fail("a result line is damaged");
    }
    r.sequence = *seq;
    r.score = *score;
    r.when = *when;
    r.player = *player;
    r.alias = *alias;
    packet.results.push_back(std::move(r));
  }
  // A value that is no number parses to nothing, which compares unequal to any count, so it fails
  // here too.
  if (!KeyLine((*lines)[last], "end", value) ||
      ParseDecimal<std::uint64_t>(value) != packet.results.size()) {
    return fail("truncated: the end line is missing or wrong");
  }
  // Catches what the field readers let through, such as a score of "007" or a time of "-0": both
  // parse, but are written back as "7" and "0".
  if (PacketBody(packet) != body) return fail("not in canonical form");
  return packet;
}

std::optional<Table> ParseTableBody(std::string_view body, std::string& reason) {
  auto fail = [&](std::string why) -> std::optional<Table> {
    reason = std::move(why);
    return std::nullopt;
  };
  const auto lines = Lines(body);
  if (!lines || lines->size() < 5 || (*lines)[0] != kTableMagic) {
    return fail("not a league table");
  }
  Table table;
  std::string_view value;
  if (!KeyLine((*lines)[1], "league", value) || !IsLeagueName(value)) return fail("no league");
  table.league = value;
  std::optional<std::uint64_t> number;
  if (!KeyLine((*lines)[2], "table", value) || !(number = ParseDecimal<std::uint64_t>(value))) {
    return fail("no table number");
  }
  table.sequence = *number;
  std::optional<std::int64_t> when;
  if (!KeyLine((*lines)[3], "time", value) || !(when = ParseDecimal<std::int64_t>(value))) {
    return fail("no time");
  }
  table.when = *when;
  // Reads four fields from index at on: 3 in a board line, 2 in a place line. The callers check
  // the field count first, and they fill in the board, which is left empty here.
  auto place = [](const std::vector<std::string_view>& f, std::size_t at) -> std::optional<Place> {
    const auto score = ParseDecimal<std::uint32_t>(f[at]);
    const auto w = ParseDecimal<std::int64_t>(f[at + 1]);
    const auto seq = ParseDecimal<std::uint64_t>(f[at + 2]);
    const auto alias = HexField(f[at + 3], kMaxAliasSize, true);
    if (!score || !w || !seq || !alias) return std::nullopt;
    return Place{*score, "", *alias, *w, *seq};
  };
  const std::size_t last = lines->size() - 1;
  for (std::size_t i = 4; i < last; ++i) {
    const auto f = Fields((*lines)[i]);
    // Board lines must all come before the first place line; a later one falls through to the
    // damaged-line refusal.
    if (f[0] == "board" && table.places.empty() && (f.size() == 4 || f.size() == 7)) {
      BoardLine b;
      const auto name = NameField(f[1]);
      const auto applied = ParseDecimal<std::uint64_t>(f[2]);
      if (!name || !applied) return fail("a board line is damaged");
      b.board = *name;
      b.appliedThrough = *applied;
      if (f.size() == 7) {
        b.best = place(f, 3);
        if (!b.best) return fail("a board line is damaged");
        b.best->board = b.board;
      } else if (f[3] != "-") {
        return fail("a board line is damaged");
      }
      // Strictly rising names, so no board has two lines and a lookup by name finds at most one
      // appliedThrough.
      if (!table.boards.empty() && table.boards.back().board >= b.board) {
        return fail("the boards are not in order");
      }
      table.boards.push_back(std::move(b));
    } else if (f[0] == "place" && f.size() == 6) {
      const auto name = NameField(f[1]);
      auto p = place(f, 2);
      if (!name || !p) return fail("a place line is damaged");
      p->board = *name;
      if (table.places.size() == kTablePlaces) return fail("more than ten places");
      if (!table.places.empty() && !PlacesBefore(table.places.back(), *p)) {
        return fail("the places are not in order");
      }
      table.places.push_back(std::move(*p));
    } else {
      return fail("a line is damaged");
    }
  }
  // Compared as text, so the counts need no parsing: 2 boards and 10 places must read "end 2 10".
  if ((*lines)[last] !=
      "end " + std::to_string(table.boards.size()) + " " + std::to_string(table.places.size())) {
    return fail("truncated: the end line is missing or wrong");
  }
  if (TableBody(table) != body) return fail("not in canonical form");
  return table;
}

}  // namespace gyr::league
