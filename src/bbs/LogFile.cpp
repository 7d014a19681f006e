#include "bbs/LogFile.h"

#include <cstdio>
#include <fstream>

namespace gyr {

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

void AppendLogLine(const std::string& path, int node, std::string_view text, std::time_t when) {
  const std::string line = FormatLogLine(node, text, when);
  std::ofstream file;
  // Unbuffered, so the line goes out in one write: appends of other nodes
  // cannot land inside it.
  file.rdbuf()->pubsetbuf(nullptr, 0);
  file.open(path, std::ios::binary | std::ios::app);
  if (!file) return;
  file.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace gyr
