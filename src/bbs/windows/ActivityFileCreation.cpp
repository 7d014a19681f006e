// Creating the activity file on Windows: its zeros hard-linked into place,
// as on Linux; without hard links (FAT), created in place.
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "bbs/ActivityFile.h"
#include "bbs/FolderFile.h"
#include "bbs/windows/WindowsFile.h"

namespace gyr {

ActivityFileCreation CreateActivityFile(const std::string& path, int nodeCount) {
  // The zeros go into a file of our own first, which is then linked into
  // place: the link fails when the file is already there, and no node ever
  // sees the new file before its records are all zero, so none of their
  // writes can be zeroed after them.
  std::string temporary;
  bool written = false;
  const std::string zeros(static_cast<std::size_t>(std::max(nodeCount, 0)) * kActivityRecordSize,
                          '\0');
  {
    const UniqueFd file = CreateTemporaryFile(path + ".", ".TMP", temporary);
    if (!file) return ActivityFileCreation::Failed;
    written = WriteAll(file.Get(), zeros);
  }
  const bool linked = written && ::CreateHardLinkW(WidePath(path).c_str(),
                                                   WidePath(temporary).c_str(), nullptr) != 0;
  const DWORD linkError = ::GetLastError();
  ::DeleteFileW(WidePath(temporary).c_str());
  if (linked) return ActivityFileCreation::Created;
  if (written && (linkError == ERROR_ALREADY_EXISTS || linkError == ERROR_FILE_EXISTS)) {
    return ActivityFileCreation::AlreadyThere;
  }
  if (!written) return ActivityFileCreation::Failed;

  // A file system without hard links: create in place, and let the length
  // come from the end of file moved on, which adds zeros beyond the end and
  // never writes over a record another node has put there meanwhile.
  const UniqueFd direct = CreateFolderFile(path);
  if (!direct) {
    return errno == EEXIST ? ActivityFileCreation::AlreadyThere : ActivityFileCreation::Failed;
  }
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(zeros.size());
  if (!::SetFileInformationByHandle(HandleOf(direct.Get()), FileEndOfFileInfo, &end, sizeof end)) {
    // A short file is still usable: each node's write extends it.
  }
  return ActivityFileCreation::Created;
}

}  // namespace gyr
