#include "bbs/DropFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

#include "bbs/PathCalls.h"
#include "bbs/detail/BoundedRead.h"

namespace gyr {
namespace {

// Only the first few dozen lines of any drop file mean something; reading no
// more than this keeps a wrong path (a device, a huge log) from eating memory.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxNameBytes = 35;
constexpr std::int64_t kOneDaySeconds = 24 * 60 * 60;
constexpr std::int64_t kMaxNode = 65535;

using Lines = std::vector<std::string_view>;

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The path as it may stand in a one-line message: control bytes become '?'.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return out;
}

std::string_view BaseName(std::string_view path) {
  const auto slash = path.find_last_of(PathSeparators());
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A whole number, optionally signed; a fraction after a point (some hosts
// write seconds as "1800.00") is dropped. Anything else is no number at all.
std::optional<std::int64_t> Number(std::string_view field) {
  field = Trim(field);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  std::int64_t value = 0;
  const char* end = field.data() + field.size();
  const auto [stop, status] = std::from_chars(field.data(), end, value);
  if (status != std::errc() || stop == field.data()) return std::nullopt;
  std::string_view rest(stop, static_cast<std::size_t>(end - stop));
  if (!rest.empty() && rest.front() == '.') {
    rest.remove_prefix(1);
    if (!std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    rest = {};
  }
  if (!rest.empty()) return std::nullopt;
  return value;
}

// Time values outside 0 .. one day are a host's mistake or its way of saying
// "unlimited": either way the door sets no limit.
std::int64_t SecondsLeft(std::optional<std::int64_t> seconds) {
  if (!seconds || *seconds < 0 || *seconds > kOneDaySeconds) return -1;
  return *seconds;
}

std::int64_t MinutesLeft(std::optional<std::int64_t> minutes) {
  if (!minutes || *minutes < 0 || *minutes > kOneDaySeconds / 60) return -1;
  return *minutes * 60;
}

int NodeNumber(std::optional<std::int64_t> node) {
  if (!node || *node < 1 || *node > kMaxNode) return 0;
  return static_cast<int>(*node);
}

// Names end up on other callers' screens (the high scores, the activity
// file): control bytes such as ESC are dropped, a tab becomes a blank, and the
// result is trimmed and cut to 35 bytes. CP437 letters above 0x7F stay.
std::string CleanName(std::string_view raw) {
  std::string name;
  for (const char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\t') {
      name += ' ';
    } else if (byte >= 0x20 && byte != 0x7F) {
      name += c;
    }
  }
  std::string_view kept = Trim(name);
  kept = Trim(kept.substr(0, std::min(kept.size(), kMaxNameBytes)));
  return std::string(kept);
}

// Line n, counted from 1; an empty view when the file is shorter.
std::string_view Line(const Lines& lines, std::size_t n) {
  return n >= 1 && n <= lines.size() ? lines[n - 1] : std::string_view();
}

bool Door32Ansi(std::optional<std::int64_t> emulation) {
  return emulation && *emulation >= 1 && *emulation <= 4;  // Avatar, RIP, max graphics have ANSI
}

bool DoorSysAnsi(std::string_view field) {
  const std::string mode = Upper(Trim(field));
  return mode == "GR" || mode == "RIP";
}

bool DorInfoAnsi(std::optional<std::int64_t> graphics) {
  return graphics && (*graphics == 1 || *graphics == 2);
}

// Line 4 of DOOR32.SYS names the BBS software, and Synchronet writes its own
// name there. ENiGMA½ writes the board's name instead, but fills the other
// lines with values of its own that no caller's data changes: handle -1, 115200
// baud and 546 minutes left.
DropFileHost Door32Host(const Lines& lines) {
  const std::string software = Upper(Trim(Line(lines, 4)));
  if (software.starts_with("SYNCHRONET")) return DropFileHost::Synchronet;
  if (software.find("ENIGMA") != std::string::npos) return DropFileHost::Enigma;
  if (Trim(Line(lines, 2)) == "-1" && Trim(Line(lines, 3)) == "115200" &&
      Trim(Line(lines, 9)) == "546") {
    return DropFileHost::Enigma;
  }
  return DropFileHost::Unknown;
}

// DOOR32.SYS: 1 comm type, 2 handle, 6 real name, 7 alias, 9 minutes left
// (some hosts write seconds here; the one-day rule catches most of them),
// 10 emulation, 11 node.
DropFileInfo ReadDoor32(const Lines& lines) {
  DropFileInfo info;
  info.format = DropFileFormat::Door32Sys;
  const auto type = Number(Line(lines, 1));
  info.commType = type && *type >= 0 && *type <= 2 ? static_cast<int>(*type) : 0;
  const auto handle = Number(Line(lines, 2));
  info.handle = handle && *handle >= 0 && *handle <= std::numeric_limits<int>::max()
                    ? static_cast<int>(*handle)
                    : -1;
  info.realName = CleanName(Line(lines, 6));
  info.alias = CleanName(Line(lines, 7));
  info.secondsLeft = MinutesLeft(Number(Line(lines, 9)));
  info.ansi = Door32Ansi(Number(Line(lines, 10)));
  info.node = NodeNumber(Number(Line(lines, 11)));
  info.host = Door32Host(lines);
  return info;
}

// DOOR.SYS: 4 node, 10 full name, 18 seconds left (19 minutes left when 18
// is unusable), 20 graphics (GR, RIP, NG, 7E), 36 alias. Older hosts write
// only 31 lines, so the alias may be missing.
DropFileInfo ReadDoorSys(const Lines& lines) {
  DropFileInfo info;
  info.format = DropFileFormat::DoorSys;
  info.node = NodeNumber(Number(Line(lines, 4)));
  info.realName = CleanName(Line(lines, 10));
  info.secondsLeft = SecondsLeft(Number(Line(lines, 18)));
  if (info.secondsLeft < 0) info.secondsLeft = MinutesLeft(Number(Line(lines, 19)));
  info.ansi = DoorSysAnsi(Line(lines, 20));
  info.alias = CleanName(Line(lines, 36));
  return info;
}

// DORINFOn.DEF: 7 and 8 the caller's first and last name, 10 graphics
// (0 none, 1 or 2 ANSI), 12 minutes left. The node is the n of the name.
DropFileInfo ReadDorInfo(const Lines& lines, int node) {
  DropFileInfo info;
  info.format = DropFileFormat::DorInfo;
  info.node = node;
  std::string full(Trim(Line(lines, 7)));
  const std::string_view last = Trim(Line(lines, 8));
  if (!full.empty() && !last.empty()) full += ' ';
  full += last;
  info.realName = CleanName(full);
  info.ansi = DorInfoAnsi(Number(Line(lines, 10)));
  info.secondsLeft = MinutesLeft(Number(Line(lines, 12)));
  return info;
}

// CHAIN.TXT (WWIV): 2 alias, 3 real name, 14 ANSI (1 yes), 16 seconds left.
// It names no node.
DropFileInfo ReadChainTxt(const Lines& lines) {
  DropFileInfo info;
  info.format = DropFileFormat::ChainTxt;
  info.alias = CleanName(Line(lines, 2));
  info.realName = CleanName(Line(lines, 3));
  const auto ansi = Number(Line(lines, 14));
  info.ansi = ansi && *ansi == 1;
  info.secondsLeft = SecondsLeft(Number(Line(lines, 16)));
  return info;
}

struct Recognised {
  DropFileFormat format;
  int node = 0;  // DORINFOn.DEF only
};

// DOOR32.SYS, DOOR.SYS, CHAIN.TXT, DORINFO.DEF and DORINFOn.DEF (n the node
// in decimal), in any case.
std::optional<Recognised> RecogniseName(std::string_view fileName) {
  const std::string name = Upper(fileName);
  if (name == "DOOR32.SYS") return Recognised{DropFileFormat::Door32Sys};
  if (name == "DOOR.SYS") return Recognised{DropFileFormat::DoorSys};
  if (name == "CHAIN.TXT") return Recognised{DropFileFormat::ChainTxt};
  const std::string_view prefix = "DORINFO";
  const std::string_view suffix = ".DEF";
  const std::string_view view = name;
  if (view.size() < prefix.size() + suffix.size() || !view.starts_with(prefix) ||
      !view.ends_with(suffix)) {
    return std::nullopt;
  }
  const std::string_view digits =
      view.substr(prefix.size(), view.size() - prefix.size() - suffix.size());
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return Recognised{DropFileFormat::DorInfo, digits.empty() ? 0 : NodeNumber(Number(digits))};
}

// Splits at LF, dropping the CRs of CR LF ends; a DOS end-of-file byte (0x1A)
// ends the text.
Lines SplitLines(std::string_view text) {
  text = text.substr(0, text.find('\x1A'));
  Lines lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

Result<DropFileInfo> ReadDropFile(const std::string& path) {
  const std::string shown = Printable(path);
  const std::optional<Recognised> kind = RecogniseName(BaseName(path));
  if (!kind) {
    return Fail("unknown drop file name " + shown +
                " (expected DOOR32.SYS, DOOR.SYS, DORINFOn.DEF or CHAIN.TXT)");
  }

  std::string text;
  if (!ReadFileAtMost(path, kMaxFileBytes + 1, text)) {
    return Fail("cannot read drop file " + shown);
  }
  // One byte more than the cap tells a file that is too big: read only in
  // part, its later lines (the emulation among them) would be lost.
  if (text.size() > kMaxFileBytes) {
    return Fail("drop file " + shown + " is larger than 64 KiB");
  }

  const Lines lines = SplitLines(text);
  if (std::all_of(lines.begin(), lines.end(),
                  [](std::string_view line) { return Trim(line).empty(); })) {
    return Fail("drop file " + shown + " is empty");
  }

  DropFileInfo info;
  switch (kind->format) {
    case DropFileFormat::Door32Sys:
      info = ReadDoor32(lines);
      break;
    case DropFileFormat::DoorSys:
      info = ReadDoorSys(lines);
      break;
    case DropFileFormat::DorInfo:
      info = ReadDorInfo(lines, kind->node);
      break;
    case DropFileFormat::ChainTxt:
      info = ReadChainTxt(lines);
      break;
  }
  if (info.alias.empty() && info.realName.empty()) {
    return Fail("drop file " + shown + " names no caller");
  }
  return info;
}

}  // namespace gyr
