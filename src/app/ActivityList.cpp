#include "app/ActivityList.h"

#include <algorithm>

#include "ansi/Cp437.h"
#include "bbs/FolderFile.h"
#include "term/PlainText.h"

namespace gyr {

std::optional<std::string> ReadActivityFile(const std::string& path) {
  // Read like every other file of the shared folder: never through a link,
  // and never a FIFO that would hold the sysop's command for good.
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  std::string bytes;
  if (!file || !ReadUpTo(file.Get(), kActivityFileLimit, bytes)) return std::nullopt;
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
