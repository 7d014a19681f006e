#include "bbs/LogFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "bbs/FolderFile.h"

namespace gyr {
namespace {

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

enum class Rotation { NotFull, Moved, CutShort };

// A full log is moved aside, unless another node has done so already (the
// file at path is no longer the one we opened). When it cannot be moved (a
// folder or anything else the rename cannot replace stands at GYR.LOG.OLD)
// the bound still holds: the log is emptied and starts again with a line
// that says why. why gets the reason then.
Rotation RotateIfFull(int fd, const std::string& path, std::size_t rotateBytes, int& why) {
  struct stat opened {};
  struct stat there {};
  if (::fstat(fd, &opened) != 0 || static_cast<std::size_t>(opened.st_size) < rotateBytes) {
    return Rotation::NotFull;
  }
  if (::lstat(path.c_str(), &there) != 0 || there.st_ino != opened.st_ino ||
      there.st_dev != opened.st_dev) {
    return Rotation::Moved;  // already moved: write to the new one
  }
  if (std::rename(path.c_str(), (path + ".OLD").c_str()) == 0) return Rotation::Moved;
  why = errno;
  if (::ftruncate(fd, 0) != 0) return Rotation::NotFull;  // nothing more to be done
  return Rotation::CutShort;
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
      file = OpenFolderFile(path, FolderAccess::Append);
      if (!file) return false;
      break;
    case Rotation::CutShort:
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
