#include "bbs/PathCalls.h"

#include <windows.h>

#include <cerrno>
#include <vector>

#include "bbs/windows/WindowsFile.h"

namespace gyr {
namespace {

bool AttributesOf(const std::string& path, DWORD& attributes) {
  if (path.empty()) return false;
  attributes = ::GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  DWORD attributes = 0;
  return AttributesOf(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::string& path) {
  DWORD attributes = 0;
  return AttributesOf(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PathExists(const std::string& path) {
  DWORD attributes = 0;
  return AttributesOf(path, attributes);
}

bool NameTaken(const std::string& path) { return PathExists(path); }

int MakeFolders(const std::string& folder) {
  if (folder.empty()) return ENOENT;
  // Each step from the first name on; "C:" and a leading "/" are no folders to make.
  for (std::size_t end = folder.find_first_of("/\\", 1);;
       end = folder.find_first_of("/\\", end + 1)) {
    const std::string step = folder.substr(0, end);
    if (!step.empty() && step.back() != ':' && !IsFolder(step) &&
        !::CreateDirectoryW(WidePath(step).c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
      return ErrnoOf(::GetLastError());
    }
    if (end == std::string::npos) break;
  }
  return IsFolder(folder) ? 0 : ENOTDIR;
}

// A new folder takes the access list of the one it is made in.
int MakeSharedFolders(const std::string& folder) { return MakeFolders(folder); }

bool CopyToNewFile(const std::string& from, const std::string& to) {
  if (!IsRegularFile(from)) return false;
  if (::CopyFileW(WidePath(from).c_str(), WidePath(to).c_str(), TRUE)) return true;
  // A file that was there already is someone's: only a copy of ours that
  // broke off goes.
  const DWORD error = ::GetLastError();
  if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
    ::DeleteFileW(WidePath(to).c_str());
  }
  return false;
}

int FolderReadError(const std::string& folder) {
  if (!IsFolder(folder)) return PathExists(folder) ? ENOTDIR : ENOENT;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(WidePath(folder + "/*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return ErrnoOf(::GetLastError());
  ::FindClose(search);
  return 0;
}

void RemoveFile(const std::string& path) { ::DeleteFileW(WidePath(path).c_str()); }

bool RenameFile(const std::string& from, const std::string& to) {
  return ::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

// Windows programs are not found through links the way /proc/self/exe is:
// nothing to tell.
std::string LinkTarget(const std::string& /*path*/) { return std::string(); }

std::string CurrentFolder() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::string();
  std::wstring wide(size, L'\0');
  const DWORD got = ::GetCurrentDirectoryW(size, wide.data());
  if (got == 0 || got >= size) return std::string();
  wide.resize(got);
  std::string path = Utf8Of(wide);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string_view PathSeparators() { return "/\\"; }

}  // namespace gyr

namespace gyr {

int MoveToNewName(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING a name that is taken stays as it is,
  // and without MOVEFILE_COPY_ALLOWED a move to another volume fails.
  if (::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  const DWORD error = ::GetLastError();
  return error == ERROR_NOT_SAME_DEVICE ? EXDEV : ErrnoOf(error);
}

std::string RealPath(const std::string& path) {
  // The file itself, opened for no access, tells its final path, links and
  // junctions resolved; a folder needs FILE_FLAG_BACKUP_SEMANTICS to open.
  const HANDLE handle = ::CreateFileW(WidePath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return "";
  std::wstring wide(MAX_PATH, L'\0');
  DWORD got = ::GetFinalPathNameByHandleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                          FILE_NAME_NORMALIZED);
  if (got >= wide.size()) {
    wide.assign(got + 1, L'\0');
    got = ::GetFinalPathNameByHandleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                      FILE_NAME_NORMALIZED);
  }
  ::CloseHandle(handle);
  if (got == 0 || got >= wide.size()) return "";
  wide.resize(got);
  // "\\?\C:\BBS" is "C:\BBS"; a share's "\\?\UNC\server\share" is "\\server\share".
  if (wide.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    wide = L"\\\\" + wide.substr(8);
  } else if (wide.rfind(L"\\\\?\\", 0) == 0) {
    wide = wide.substr(4);
  }
  std::string real = Utf8Of(wide);
  for (char& c : real) {
    if (c == '\\') c = '/';
  }
  return real;
}

std::string FolderPart(const std::string& path) {
  return path.substr(0, path.find_last_of("/\\") + 1);
}

long CurrentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

}  // namespace gyr
