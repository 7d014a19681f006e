// The few questions and steps about paths the tools and the local game need:
// what a path is, folders made, a sample file copied. Our own rather than
// std::filesystem, which would bring the C++ streams and locales into every
// door process (see base/Sink.h).
#pragma once

#include <string>
#include <string_view>

namespace gyr {

// name inside folder: "a" and "b" make "a/b"; an absolute name stays itself.
std::string JoinPath(const std::string& folder, const std::string& name);

// The path less its last name: "/usr/bin/gyrandor" gives "/usr/bin",
// "gyrandor" gives "".
std::string ParentPath(const std::string& path);

// The path up to and with its last separator ('/', and on Windows '\' too):
// "C:\keys\board.key" gives "C:\keys\"; empty when it has none.
std::string FolderPart(const std::string& path);

// What stands at path, links followed; false when nothing can be found there.
bool IsRegularFile(const std::string& path);
bool IsFolder(const std::string& path);
bool PathExists(const std::string& path);
// Anything at all stands at path, a link that leads nowhere included.
bool NameTaken(const std::string& path);

// Creates folder and the folders above it that are missing. 0 when folder
// is a folder now, else the errno of the step that failed (ENOTDIR when
// something else stands there).
int MakeFolders(const std::string& folder);
// The same for folders of the system folder's own, which the nodes' group
// shares: on Linux made without access for others (0770 less the umask).
int MakeSharedFolders(const std::string& folder);

// Copies the file from into a new file to, with from's permissions; false
// (to removed) when it cannot, and when to exists already.
bool CopyToNewFile(const std::string& from, const std::string& to);

// 0 when folder can be opened to list its names, else why not (an errno).
int FolderReadError(const std::string& folder);

// Removes the file at path, if any; a rename that replaces nothing: false
// when it cannot be done (to must not exist).
void RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);

// Moves the file from to the name to, never replacing anything there: 0
// when done; EEXIST when to is taken; EXDEV when the two lie on different
// file systems or the file system cannot give a file a second name (copy
// it then); else the errno of the failure.
int MoveToNewName(const std::string& from, const std::string& to);

// path made absolute with links resolved, with '/' between its names; empty
// when it cannot be found.
std::string RealPath(const std::string& path);

// This process's id, for the flag files that name their holder.
long CurrentProcessId();

// Where the link at path leads; empty when it is no link or cannot be read.
std::string LinkTarget(const std::string& path);

// The current folder; empty when it cannot be told.
std::string CurrentFolder();

// The characters that end a folder's name in a path: '/' on Linux; '/' and
// '\\' on Windows, whose hosts write drop-file paths with backslashes.
std::string_view PathSeparators();

}  // namespace gyr
