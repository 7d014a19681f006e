#include "app/ActivityList.h"

#include <algorithm>
#include <cstdio>

#include "ansi/Cp437.h"
#include "term/PlainText.h"

namespace gyr {

std::optional<std::string> ReadActivityFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes(kActivityFileLimit, '\0');
  std::size_t total = 0;
  while (total < bytes.size()) {
    const std::size_t got = std::fread(bytes.data() + total, 1, bytes.size() - total, file);
    if (got == 0) break;
    total += got;
  }
  std::fclose(file);
  bytes.resize(total);
  return bytes;
}

std::string FormatActivityList(const std::string& bytes) {
  std::string out;
  for (std::size_t at = 0, node = 1; at < bytes.size(); at += kActivityRecordSize, ++node) {
    const std::string record = bytes.substr(at, kActivityRecordSize);
    const std::string text = record.substr(0, std::min(record.find('\0'), record.size()));
    if (text.empty()) continue;
    out += "node " + std::to_string(node) + ": " + Cp437ToUtf8(PlainText(text)) + "\n";
  }
  return out;
}

}  // namespace gyr
