// GYRLEAGUE.INI, the league's settings, in the system folder beside GYR.INI.
// Without it there is no league and nothing of the door changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "league/Bso.h"
#include "league/Ed25519.h"

namespace gyr::league {

inline constexpr const char* kConfigName = "GYRLEAGUE.INI";
inline constexpr const char* kQueueName = "GYRLEAGUE.Q";       // results not yet in the league
inline constexpr const char* kTableName = "GYRLEAGUE.TBL";     // the hub's last good table
inline constexpr const char* kSyncLockName = "GYRLEAGUE.LCK";  // one --league-sync at a time

struct Member {
  std::string board;
  FtnAddress address;
  std::string publicKey;  // 32 bytes
};

struct LeagueConfig {
  std::string systemFolder;  // with its '/'
  std::string league;
  std::string board;
  FtnAddress address;
  FtnAddress hub;
  std::string hubKey;  // 32 bytes; empty on the hub when it is no member
  std::string outbound;
  std::string inbound;
  int defaultZone = 0;       // the zone of the plain outbound folder
  std::string privateKey;    // the key file's path, outside the system folder
  std::string packetFolder;  // where packets and tables wait for the mailer
  std::string badFolder;     // where refused files are moved
  // The hub's own: where it keeps its state, and its members.
  std::string hubFolder;
  std::vector<Member> members;
};

// Reads systemFolder's GYRLEAGUE.INI. Nothing when there is none (missing
// is set) or it is not good (error says what is wrong, with the line).
std::optional<LeagueConfig> LoadLeagueConfig(const std::string& systemFolder, std::string& error,
                                             bool* missing = nullptr);

// A key file: "gyrandor-league-key 1", "public HEX", "secret HEX". Refused
// when it is a link, or group or others may read it.
std::optional<KeyPair> LoadKeyFile(const std::string& path, std::string& error);
// Creates path exclusively with mode 0600. Refused inside systemFolder.
bool WriteKeyFile(const std::string& path, const std::string& systemFolder, const KeyPair& key,
                  std::string& error);

}  // namespace gyr::league
