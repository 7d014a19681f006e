/*
 * Loads the league's settings and reads and writes its key file. LoadLeagueConfig goes through the
 * file line by line, checks each value as it comes, and only after the last line looks for missing
 * keys and fills in defaults, so the keys may stand in any order. LoadLeagueConfig and
 * WriteKeyFile both compare real paths to keep the private key out of the system folder.
 * LoadKeyFile accepts the layout that WriteKeyFile produces.
 */
#include "league/LeagueConfig.h"

#include <cerrno>
#include <vector>

#include "base/TextLines.h"
#include "bbs/FolderFile.h"
#include "bbs/PathCalls.h"
#include "bbs/PrivateFile.h"
#include "league/Ed25519.h"
#include "league/LeagueFiles.h"
#include "league/LeagueFormat.h"

namespace gyr::league {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  // For " a b " first is 1 and the last kept character is at 3, so three characters remain; the
  // blank inside stays.
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
  return text;
}

// Hex digits may be in either case, as they are lowered before decoding; the result is the raw 32
// bytes, not the text.
std::optional<std::string> Key32(const std::string& hex) {
  auto bytes = FromHex(Lower(hex));
  if (!bytes || bytes->size() != kPublicKeySize) return std::nullopt;
  return bytes;
}

// The canonical real path of a folder or of a file's folder, for telling
// whether the key lies inside the system folder.
std::string RealFolder(const std::string& path) {
  // An empty result is passed on as it is, so callers can tell that the path did not resolve.
  // Otherwise the closing slash matters to the prefix tests: without it "/bbs2/" would count as
  // lying inside "/bbs".
  const std::string real = RealPath(path);
  return real.empty() ? real : WithSlash(real);
}

// The folder a file's path names, "./" when it names none.
std::string FolderOf(const std::string& path) {
  const std::string folder = FolderPart(path);
  return folder.empty() ? "./" : folder;
}

}  // namespace

std::optional<LeagueConfig> LoadLeagueConfig(const std::string& systemFolder, std::string& error,
                                             bool* missing) {
  LeagueConfig config;
  // Absolute, for the paths the mailer's .flo lines name.
  config.systemFolder = RealFolder(systemFolder);
  // When the real path cannot be found the folder is used as given, so that reading the file below
  // reports the error.
  if (config.systemFolder.empty()) config.systemFolder = WithSlash(systemFolder);
  const std::string path = config.systemFolder + kConfigName;
  const auto bytes = ReadLeagueFile(path, 1u << 20, error, missing);
  if (!bytes) return std::nullopt;
  TextLines lines(*bytes);
  std::string line;
  int number = 0;
  // Captures number by reference, so each message names the line being read when it is called.
  auto fail = [&](const std::string& why) -> std::optional<LeagueConfig> {
    error = path + " line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  bool hasAddress = false, hasHub = false;
  while (lines.Next(line)) {
    ++number;
    line = Trim(line);
    // Besides blank lines and comments, section headings such as [League] are skipped, so sections
    // have no effect on the keys below them.
    if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
    // Splits at the first equals sign, so a value may contain others.
    const auto equals = line.find('=');
    if (equals == std::string::npos) return fail("not \"Key = Value\"");
    const std::string key = Lower(Trim(line.substr(0, equals)));
    const std::string value = Trim(line.substr(equals + 1));
    if (key == "league" || key == "board") {
      if (!IsLeagueName(value)) return fail(key + " must be 1 to 32 of A-Z a-z 0-9 . _ -");
      (key == "league" ? config.league : config.board) = value;
    } else if (key == "address" || key == "hub") {
      const auto address = ParseFtnAddress(value);
      if (!address) return fail("\"" + value + "\" is no FTN address (zone:net/node)");
      (key == "address" ? config.address : config.hub) = *address;
      (key == "address" ? hasAddress : hasHub) = true;
    } else if (key == "hubkey") {
      const auto k = Key32(value);
      if (!k) return fail("HubKey must be 64 hex digits");
      config.hubKey = *k;
    } else if (key == "outbound") {
      config.outbound = value;
    } else if (key == "inbound") {
      config.inbound = WithSlash(value);
    } else if (key == "defaultzone") {
      // Borrows the address parser for its zone check: "2" becomes "2:0/0" and passes, while "0"
      // and "x" are refused. A zone of 0 can therefore mean "not set" further down.
      const auto z = ParseFtnAddress(value + ":0/0");
      if (!z) return fail("DefaultZone must be a zone number");
      config.defaultZone = z->zone;
    } else if (key == "privatekey") {
      config.privateKey = value;
    } else if (key == "packets") {
      config.packetFolder = WithSlash(value);
    } else if (key == "badfolder") {
      config.badFolder = WithSlash(value);
    } else if (key == "hubfolder") {
      config.hubFolder = WithSlash(value);
    } else if (key == "member") {
      const std::vector<std::string> fields = Words(value);
      const auto field = [&fields](std::size_t i) { return i < fields.size() ? fields[i] : ""; };
      const std::string board = field(0), address = field(1), hex = field(2), extra = field(3);
      const auto a = ParseFtnAddress(address);
      const auto k = Key32(hex);
      // A missing word arrives as an empty field and fails its own check; a fourth word is refused
      // too, so a stray blank inside a name is noticed.
      if (!IsLeagueName(board) || !a || !k || !extra.empty()) {
        return fail("Member must be \"BOARD ZONE:NET/NODE PUBLICKEY\"");
      }
      // Compared by exact case, so "Alpha" and "ALPHA" are two members.
      for (const Member& m : config.members) {
        if (m.board == board) return fail("the member " + board + " is named twice");
      }
      config.members.push_back({board, *a, *k});
    } else {
      return fail("unknown key \"" + key + "\"");
    }
  }
  number = 0;
  if (config.league.empty()) return fail("League is missing");
  if (config.board.empty()) return fail("Board is missing");
  if (!hasAddress) return fail("Address is missing");
  if (!hasHub) return fail("Hub is missing");
  if (config.outbound.empty() || config.inbound.empty())
    return fail("Outbound and Inbound are needed");
  if (config.privateKey.empty()) return fail("PrivateKey is missing");
  const std::string keyFolder = RealFolder(FolderOf(config.privateKey));
  // Both sides are real paths ending in a slash, so a key folder reached through a symbolic link
  // or ".." is still recognised, as is one nested deeper in the system folder.
  if (!keyFolder.empty() && keyFolder.rfind(config.systemFolder, 0) == 0) {
    return fail("PrivateKey must not lie in the system folder, which other nodes and users share");
  }
  // Defaults build on each other: the zone needs the board's address, and the bad folder needs the
  // packet folder, which must be settled first.
  if (config.defaultZone == 0) config.defaultZone = config.address.zone;
  if (config.packetFolder.empty()) config.packetFolder = config.systemFolder + "LEAGUE/";
  if (config.badFolder.empty()) config.badFolder = config.packetFolder + "BAD/";
  return config;
}

std::optional<KeyPair> LoadKeyFile(const std::string& path, std::string& error) {
  // The file's protection is checked before any of it is read, and a problem there refuses the key
  // altogether.
  if (const std::string problem = PrivateFileProblem(path); !problem.empty()) {
    error = "the private key " + path + " " + problem;
    return std::nullopt;
  }
  const auto bytes = ReadLeagueFile(path, 4096, error);
  if (!bytes) return std::nullopt;
  TextLines lines(*bytes);
  std::string magic;
  lines.Next(magic);
  const std::vector<std::string> fields = Words(lines.Rest());
  const auto field = [&fields](std::size_t i) { return i < fields.size() ? fields[i] : ""; };
  const std::string tag1 = field(0), hex1 = field(1), tag2 = field(2), hex2 = field(3);
  const auto publicKey = Key32(hex1);
  const auto secret = Key32(hex2);
  // Tags and keys are checked together at fixed positions, public before secret, so a file with
  // the two swapped is refused.
  if (magic != "gyrandor-league-key 1" || tag1 != "public" || tag2 != "secret" || !publicKey ||
      !secret) {
    error = path + " is no league key file";
    return std::nullopt;
  }
  // KeyPair takes the secret first, the reverse of the order in the file.
  return KeyPair{*secret, *publicKey};
}

bool WriteKeyFile(const std::string& path, const std::string& systemFolder, const KeyPair& key,
                  std::string& error) {
  const std::string folder = RealFolder(FolderOf(path));
  const std::string system = systemFolder.empty() ? "" : RealFolder(systemFolder);
  // The folder must already exist, since only a resolved path can be compared with the system
  // folder.
  if (folder.empty()) {
    error = "cannot find the folder of " + path;
    return false;
  }
  if (!system.empty() && folder.rfind(system, 0) == 0) {
    error = "the private key must not lie in the system folder " + system +
            ", which other nodes and users share";
    return false;
  }
  UniqueFd file = CreatePrivateFile(path);
  // Nothing has been written yet, so a failure here leaves no file to clean up.
  if (!file) {
    error = "cannot create " + path + ": " + FolderErrorText(errno);
    return false;
  }
  const std::string text = "gyrandor-league-key 1\npublic " + ToHex(key.publicKey) + "\nsecret " +
                           ToHex(key.secret) + "\n";
  // Success is reported only once the key has been synced to disk; on failure the partial file is
  // removed, so that it cannot be taken for a key later.
  if (!WriteAll(file.Get(), text) || !SyncToDisk(file.Get())) {
    // The message is built before the file is closed and removed, as either call could change
    // errno.
    error = "cannot write " + path + ": " + FolderErrorText(errno);
    file = UniqueFd();  // closed first: Windows removes no open file
    RemoveFile(path);
    return false;
  }
  return true;
}

}  // namespace gyr::league
