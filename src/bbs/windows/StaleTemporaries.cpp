#include "bbs/StaleTemporaries.h"

#include <windows.h>

#include <cctype>
#include <string_view>

#include "bbs/windows/WindowsFile.h"

namespace gyr {
namespace {

constexpr std::size_t kRandomPartSize = 8;

bool OfThePattern(std::string_view name, const std::string& prefix, const std::string& suffix) {
  if (name.size() != prefix.size() + kRandomPartSize + suffix.size()) return false;
  if (name.substr(0, prefix.size()) != prefix) return false;
  if (name.substr(name.size() - suffix.size()) != suffix) return false;
  for (const char c : name.substr(prefix.size(), kRandomPartSize)) {
    if (!std::isupper(static_cast<unsigned char>(c)) &&
        !std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

std::string Narrow(const wchar_t* wide) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow.data(), length, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(length - 1));
  return narrow;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& folder, const std::string& prefix,
                           const std::string& suffix, int olderThanMs) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileExW(WidePath(folder + "*").c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return 0;
  const long long now = NowNanoseconds();
  int removed = 0;
  do {
    // Reparse points and folders are never removed, as on Linux only
    // regular files are.
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    const std::string name = Narrow(entry.cFileName);
    if (!OfThePattern(name, prefix, suffix)) continue;
    const long long age = (now - NanosecondsOf(entry.ftLastWriteTime)) / 1'000'000;
    if (age > olderThanMs && ::DeleteFileW(WidePath(folder + name).c_str())) ++removed;
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return removed;
}

}  // namespace gyr
