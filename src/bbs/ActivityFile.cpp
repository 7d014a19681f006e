#include "bbs/ActivityFile.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "bbs/FolderFile.h"

namespace gyr {
namespace {

// The record: the text cut to 30 characters, then zeros to the end.
std::array<char, kActivityRecordSize> MakeRecord(std::string_view text) {
  std::array<char, kActivityRecordSize> record{};
  const std::size_t length = std::min(text.size(), kActivityRecordSize - 1);
  std::copy_n(text.begin(), length, record.begin());
  return record;
}

long long RecordOffset(int node) {
  return (static_cast<long long>(node) - 1) * static_cast<long long>(kActivityRecordSize);
}

}  // namespace

ActivityWrite WriteActivityRecord(const std::string& path, int node, std::string_view text) {
  // A node number of 0 would write before the file: nothing is written
  // rather than some other node's record.
  if (node < 1) return ActivityWrite::Failed;
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Update);
  if (!file) {
    if (errno == ENOENT) return ActivityWrite::Missing;
    if (errno == ELOOP) return ActivityWrite::Link;
    if (errno == EINVAL) return ActivityWrite::NotRegular;
    return ActivityWrite::Failed;
  }
  const auto record = MakeRecord(text);
  return WriteAllAt(file.Get(), std::string_view(record.data(), record.size()), RecordOffset(node))
             ? ActivityWrite::Written
             : ActivityWrite::Failed;
}

bool BlankActivityRecord(const std::string& path, int node) {
  if (node < 1) return false;
  const UniqueFd file = OpenFolderFile(path, FolderAccess::Update);
  if (!file) return errno == ENOENT;
  const auto zeros = MakeRecord("");
  return WriteAllAt(file.Get(), std::string_view(zeros.data(), zeros.size()), RecordOffset(node));
}

}  // namespace gyr
