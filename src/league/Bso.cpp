/*
 * Turns FTN addresses into outbound file names and queues files there for the mailer. An address
 * is parsed, OutboundStem makes the node's path from it, and that one stem then serves both the
 * busy flag and the .flo. BusyFlag has to be constructed and found held before AttachFile rewrites
 * the .flo, and has to outlive that call.
 */
#include "league/Bso.h"

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "bbs/FolderFile.h"
#include "bbs/PathCalls.h"
#include "league/LeagueFiles.h"

namespace gyr::league {
namespace {

// The whole text must be one number from 0 to highest, so "", "-1" and "12x" all give nothing.
std::optional<int> Part(std::string_view text, int highest) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0 ||
      value > highest) {
    return std::nullopt;
  }
  return value;
}

std::string Hex(int value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, static_cast<unsigned>(value));
  return text;
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  text = text.substr(0, text.find('@'));
  const auto colon = text.find(':');
  const auto slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) {
    return std::nullopt;
  }
  const auto dot = text.find('.', slash);
  FtnAddress a;
  const auto zone = Part(text.substr(0, colon), 32767);
  const auto net = Part(text.substr(colon + 1, slash - colon - 1), 65535);
  // Without a dot the length is npos, which substr takes as the rest of the text; with one,
  // "1/100.2" yields node 100 and point 2.
  const auto node =
      Part(text.substr(slash + 1, dot == std::string_view::npos ? dot : dot - slash - 1), 65535);
  const auto point =
      dot == std::string_view::npos ? std::optional<int>(0) : Part(text.substr(dot + 1), 65535);
  if (!zone || *zone == 0 || !net || !node || !point) return std::nullopt;
  a.zone = *zone;
  a.net = *net;
  a.node = *node;
  a.point = *point;
  return a;
}

std::string FormatFtnAddress(const FtnAddress& a) {
  std::string text =
      std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  if (a.point != 0) {
    text += '.';  // appended: GCC 12 takes "." + std::string for an overlapping copy
    text += std::to_string(a.point);
  }
  return text;
}

std::string OutboundStem(const std::string& outbound, int defaultZone, const FtnAddress& node) {
  std::string folder = outbound;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // With default zone 21, node 2:5020/101 under "out" becomes "out.002/139c0065".
  if (node.zone != defaultZone) {
    folder += '.';  // appended, as above
    folder += Hex(node.zone, 3);
  }
  const std::string nodePart = Hex(node.net, 4) + Hex(node.node, 4);
  if (node.point != 0) return folder + "/" + nodePart + ".pnt/" + Hex(node.point, 8);
  return folder + "/" + nodePart;
}

BusyFlag::BusyFlag(const std::string& stem) : stem_(stem), path_(stem + ".bsy") {
  // The folders a point or another zone needs.
  MakeSharedFolders(ParentPath(path_));
  UniqueFd flag = CreateFolderFile(path_);
  if (!flag) {
    // errno still belongs to the failed creation here; EEXIST means somebody else holds the flag,
    // anything else that it could not be made.
    reason_ = errno == EEXIST ? "the mailer is busy with that node (" + path_ + ")"
                              : "cannot create " + path_ + ": " + FolderErrorText(errno);
    return;
  }
  const std::string pid = std::to_string(CurrentProcessId()) + "\n";
  WriteAll(flag.Get(), pid);
  // Set only once this object has created the flag, so the destructor leaves a flag held by
  // another process in place.
  held_ = true;
}

BusyFlag::~BusyFlag() {
  if (held_) RemoveFile(path_);
}

bool AttachFile(const std::string& stem, const std::string& file,
                bool (*supersedes)(std::string_view path, std::string_view file),
                std::string& reason) {
  const std::string flo = stem + ".flo";
  bool missing = false;
  auto bytes = ReadLeagueFile(flo, 16u << 20, reason, &missing);
  // A missing .flo counts as empty and is created below; any other read failure stops here, or the
  // rewrite would lose the lines already queued.
  if (!bytes && !missing) return false;
  std::string kept;
  std::string_view rest = bytes ? std::string_view(*bytes) : std::string_view();
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::string_view path = line;
    if (path[0] == '^' || path[0] == '#' || path[0] == '~' || path[0] == '-') path.remove_prefix(1);
    // Lines that start with ~ are kept without asking supersedes, and their files are not deleted.
    if (supersedes != nullptr && line[0] != '~' && supersedes(path, file)) {
      RemoveFile(std::string(path));
      continue;
    }
    kept += std::string(line) + "\n";
  }
  kept += "^" + file + "\n";
  return ReplaceLeagueFile(flo, kept, reason);
}

}  // namespace gyr::league
