// GYR.STF's state on disk, on Windows.
#include <windows.h>

#include <cerrno>

#include "bbs/FolderFile.h"
#include "bbs/windows/WindowsFile.h"
#include "scores/ScoreFile.h"

namespace gyr {

// Read-only is the file's read-only attribute, the sysop's way on Windows of
// keeping a list as it is.
ScoreFileState ScoreFileStatus(const std::string& path) {
  // For a symbolic link this gives the link's own attributes, not its target's, which lets the
  // reparse-point test below catch it.
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    // Only a file or folder that is not there counts as Missing; a failure such as denied access
    // is Refused, so that it does not pass for a file yet to be created.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ScoreFileState::Missing
                                                                          : ScoreFileState::Refused;
  }
  if ((attributes &
       (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return ScoreFileState::Refused;
  }
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? ScoreFileState::ReadOnly
                                                     : ScoreFileState::Writable;
}

ScoreFileStamp StampOf(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  ScoreFileStamp stamp;
  // Without information the stamp keeps present as false and its zeros, equal to that of any other
  // file that could not be queried.
  if (!InformationOf(path, info)) return stamp;
  stamp.present = true;
  stamp.device = info.dwVolumeSerialNumber;
  // The file index comes in two 32-bit halves. The high one is widened before the shift: high 1
  // and low 5 give 4294967301.
  stamp.inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp.size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                      info.nFileSizeLow);
  stamp.modifiedNs = NanosecondsOf(info.ftLastWriteTime);
  return stamp;
}

}  // namespace gyr
