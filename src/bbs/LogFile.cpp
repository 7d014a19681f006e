/*
 * Appends entries to a log that several nodes share, keeping nothing open between calls. Each
 * append formats its line first, opens the file, lets the rotation check act on that descriptor,
 * and only then writes. The order matters because rotation can leave the descriptor on the wrong
 * file.
 */
#include "bbs/LogFile.h"

#include <cerrno>
#include <cstdio>

#include "bbs/FolderFile.h"
#include "bbs/detail/LogRotation.h"

namespace gyr {
namespace {

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string LogFilePath(const std::string& systemPath, const std::string& namedLog) {
  return namedLog.empty() ? systemPath + "GYR.LOG" : namedLog;
}

std::string FormatLogLine(int node, std::string_view text, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local) == 0) stamp[0] = '\0';
  std::string line = std::string(stamp) + " node " + std::to_string(node) + ": ";
  for (const char c : text) {
    // Compared as unsigned, so bytes from 0x80 up (UTF-8 text) pass unchanged instead of counting
    // as negative.
    const auto byte = static_cast<unsigned char>(c);
    line += (byte < 0x20 || byte == 0x7F) ? '?' : c;
  }
  line += '\n';
  return line;
}

bool AppendLogLine(const std::string& path, int node, std::string_view text, std::time_t when,
                   std::size_t rotateBytes) {
  const std::string line = FormatLogLine(node, text, when);
  UniqueFd file = OpenFolderFile(path, FolderAccess::Append);
  if (!file) return false;
  int why = 0;
  std::string notice;
  switch (RotateIfFull(file.Get(), path, rotateBytes, why)) {
    case Rotation::Moved:
      // The old descriptor follows the renamed file, so the path is opened again, creating a log
      // if none is there.
      file = OpenFolderFile(path, FolderAccess::Append);
      if (!file) return false;
      break;
    case Rotation::CutShort:
      // No reopening here: the same file was emptied, and the notice precedes the entry.
      notice = FormatLogLine(node,
                             "Gyrandor host: the full log could not become " + BaseName(path) +
                                 ".OLD (" + FolderErrorText(why) + "); it starts afresh",
                             when);
      break;
    case Rotation::NotFull:
      break;
  }
  // One write: appends of other nodes cannot land inside the line.
  return WriteAll(file.Get(), notice + line);
}

}  // namespace gyr
