#include "bbs/LogFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "bbs/FolderFile.h"

namespace gyr {
namespace {

// A full log is moved aside, unless another node has done so already (the
// file at path is no longer the one we opened).
bool RotateIfFull(int fd, const std::string& path, std::size_t rotateBytes) {
  struct stat opened {};
  struct stat there {};
  if (::fstat(fd, &opened) != 0 || static_cast<std::size_t>(opened.st_size) < rotateBytes) {
    return false;
  }
  if (::lstat(path.c_str(), &there) != 0 || there.st_ino != opened.st_ino ||
      there.st_dev != opened.st_dev) {
    return true;  // already moved: write to the new one
  }
  return std::rename(path.c_str(), (path + ".OLD").c_str()) == 0;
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

void AppendLogLine(const std::string& path, int node, std::string_view text, std::time_t when,
                   std::size_t rotateBytes) {
  const std::string line = FormatLogLine(node, text, when);
  UniqueFd file = OpenFolderFile(path, FolderAccess::Append);
  if (!file) return;
  if (RotateIfFull(file.Get(), path, rotateBytes)) {
    file = OpenFolderFile(path, FolderAccess::Append);
    if (!file) return;
  }
  // One write: appends of other nodes cannot land inside the line.
  WriteAll(file.Get(), line);
}

}  // namespace gyr
