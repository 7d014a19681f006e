/*
 * Builds the connection a local game plays over on Linux, and finds the account name and the
 * program's own path. The character set is settled by the first source that answers: the caller's
 * choice, then the locale variables, then a question put to the terminal itself.
 */
#include "app/LocalLine.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "app/AccountName.h"
#include "bbs/PathCalls.h"
#include "link/linux/TerminalConnection.h"
#include "realhost/CharsetProbe.h"
#include "realhost/HeldInputConnection.h"
#include "realhost/HostClock.h"

namespace gyr {

LocalLine OpenLocalLine(std::optional<Charset> chosen) {
  LocalLine line;
  line.connection = std::make_unique<TerminalConnection>(STDIN_FILENO, STDOUT_FILENO, true);
  const auto named =
      LocaleCharset(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  if (chosen) {
    line.utf8 = *chosen == Charset::Utf8;
  } else if (named) {
    line.utf8 = *named == Charset::Utf8;
  } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    // A bare machine sets no locale: ask the terminal what it shows. The keys
    // typed meanwhile are the door's.
    auto clock = MakeSystemClock();
    CharsetAnswer answer = ProbeCharset(*line.connection, *clock);
    line.utf8 = answer.utf8;
    // The wrapper is needed in two cases: keys were read during the probe, or no answer came and a
    // late one must not pass for typing.
    if (!answer.keys.empty() || !answer.answered) {
      auto held =
          std::make_unique<HeldInputConnection>(std::move(line.connection), std::move(answer.keys));
      if (!answer.answered) held->DropLateReport(std::move(clock), kLateReportMs);
      line.connection = std::move(held);
    }
  }
  return line;
}

std::string LocalAccountName() { return AccountName(::getuid()); }

std::string ExecutablePath(const char* argv0) {
  const std::string path = LinkTarget("/proc/self/exe");
  if (!path.empty()) return path;
  return argv0 != nullptr ? argv0 : "";
}

}  // namespace gyr
