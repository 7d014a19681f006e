#include "app/LocalLine.h"

#include <windows.h>

#include <vector>

#include "bbs/windows/WindowsFile.h"
#include "link/windows/ConsoleConnection.h"

namespace gyr {

LocalLine OpenLocalLine(std::optional<Charset> chosen) {
  // The console shows what its code page says: the door sets it, so there
  // is nothing to ask the terminal.
  LocalLine line;
  line.utf8 = chosen == Charset::Utf8;
  line.connection = std::make_unique<ConsoleConnection>(line.utf8, true);
  return line;
}

std::string LocalAccountName() {
  wchar_t name[257];
  DWORD size = sizeof name / sizeof name[0];
  if (::GetUserNameW(name, &size) && size > 1) return Utf8Of(std::wstring_view(name, size - 1));
  return {};
}

std::string ExecutablePath(const char* argv0) {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return argv0 != nullptr ? argv0 : "";
    if (length < path.size()) {
      std::string utf8 = Utf8Of(std::wstring_view(path.data(), length));
      for (char& c : utf8) {
        if (c == '\\') c = '/';
      }
      return utf8;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace gyr
