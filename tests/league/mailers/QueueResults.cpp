// Scripted visits for the mailer test: appends results to a board's league
// queue through the same call the door makes when a visit ends.
//   gyr_league_queue SYSTEM-FOLDER BOARD ALIAS:SCORE:WHEN...
#include <iostream>
#include <string>
#include <vector>

#include "league/LeagueConfig.h"
#include "league/LeagueQueue.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: gyr_league_queue SYSTEM-FOLDER BOARD ALIAS:SCORE:WHEN...\n";
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  std::vector<gyr::league::NewResult> results;
  for (int i = 3; i < argc; ++i) {
    const std::string text = argv[i];
    const auto first = text.find(':');
    const auto second = text.find(':', first + 1);
    const std::string alias = text.substr(0, first);
    results.push_back({alias, alias,
                       static_cast<std::uint32_t>(std::stoul(text.substr(first + 1, second))),
                       std::stoll(text.substr(second + 1))});
  }
  bool ok = gyr::league::AppendToQueue(
      folder + gyr::league::kQueueName, argv[2], results,
      [](const std::string& line) { std::cerr << line << "\n"; }, 30'000);
  return ok ? 0 : 1;
}
