#include "bbs/ActivityFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace gyr {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// The record: the text cut to 30 characters, then zeros to the end.
std::array<char, kActivityRecordSize> MakeRecord(std::string_view text) {
  std::array<char, kActivityRecordSize> record{};
  const std::size_t length = std::min(text.size(), kActivityRecordSize - 1);
  std::copy_n(text.begin(), length, record.begin());
  return record;
}

// One update: seek to the node's record and write it in place. Other
// programs keep the file open, so it is never rewritten whole.
bool WriteRecord(const std::string& path, long offset,
                 const std::array<char, kActivityRecordSize>& record) {
  std::FILE* raw = std::fopen(path.c_str(), "r+b");
  if (raw == nullptr) return false;
  File file(raw);
  if (std::fseek(raw, offset, SEEK_SET) != 0) return false;
  if (std::fwrite(record.data(), 1, record.size(), raw) != record.size()) return false;
  // The bytes reach the file when it is closed; a failed flush is a failed write.
  return std::fclose(file.release()) == 0;
}

long RecordOffset(int node) {
  return (static_cast<long>(node) - 1) * static_cast<long>(kActivityRecordSize);
}

}  // namespace

ActivityFileCreation CreateActivityFile(const std::string& path, int nodeCount) {
  // "x": the create fails when the file is already there, so two nodes
  // starting together never zero each other's records.
  std::FILE* raw = std::fopen(path.c_str(), "wbx");
  if (raw == nullptr) {
    return FileExists(path) ? ActivityFileCreation::AlreadyThere : ActivityFileCreation::Failed;
  }
  File file(raw);
  if (nodeCount > 0) {
    const std::vector<char> zeros(static_cast<std::size_t>(nodeCount) * kActivityRecordSize, 0);
    std::fwrite(zeros.data(), 1, zeros.size(), raw);
  }
  return ActivityFileCreation::Created;
}

bool WriteActivityRecord(const std::string& path, int node, std::string_view text) {
  // A node number of 0 would give a negative offset: nothing is written
  // rather than some other node's record.
  if (node < 1) return false;
  return WriteRecord(path, RecordOffset(node), MakeRecord(text));
}

bool BlankActivityRecord(const std::string& path, int node) {
  if (node < 1) return false;
  if (!FileExists(path)) return true;
  return WriteRecord(path, RecordOffset(node), MakeRecord(""));
}

}  // namespace gyr
