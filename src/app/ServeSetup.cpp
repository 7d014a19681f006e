/*
 * Turns the --serve options into the server's settings, or passes on the reason the system
 * directory was refused.
 */
#include "app/ServeSetup.h"

#include "bbs/DataFolder.h"

namespace gyr {

Result<ServeSettings> ServeSettingsOf(const CommandLineOptions& options) {
  const auto path = CheckSystemFolder(options.path.value_or("."));
  if (!path) return path.Why();
  ServeSettings settings;
  settings.address = options.serveAddress;  // empty: the server's own default
  settings.port = options.servePort;
  // Like utf8 below, set only when the option was given; otherwise the default in ServeSettings
  // stands.
  if (options.nodes) settings.nodes = *options.nodes;
  settings.systemPath = *path;
  settings.logPath = options.logFile.value_or("");
  if (options.charset) settings.utf8 = *options.charset == Charset::Utf8;
  settings.exempt = options.exempt;
  return settings;
}

}  // namespace gyr
