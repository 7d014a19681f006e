// The system calls the save lock is made of, one implementation per
// platform: the lock on the lock file itself, and what the fallback lock
// file needs (who holds it, whether that holder still runs, how old the file
// is, and the renames that move it aside and give it back). The waiting and
// the fallback's takeover are written once, in FolderLock.cpp.
#pragma once

#include <string>

#include "bbs/FolderLock.h"

namespace gyr::lockcalls {

enum class Try { Taken, Busy, Refused };

// One try at the lock on fd's file, without waiting. Refused (error set)
// when the file system has no locks; lockCall, when set, stands in for the
// system's call where the platform has one of that form (fcntl).
Try TryLock(int fd, LockCall lockCall, int& error);
void Unlock(int fd, LockCall lockCall);

// A pause between tries on a busy lock; a signal may cut it short.
void Nap();

// "host pid nonce\n": who holds the fallback lock, and a part no other holder
// shares, so that a holder removes only its own file.
std::string MakeToken();

// The token's holder is a process of this machine that no longer runs.
bool HolderGone(const std::string& token);

// The file at path (not followed if a link) was last changed more than ms ago.
bool OlderThan(const std::string& path, int ms);

// from renamed over to; true when done.
bool RenameOver(const std::string& from, const std::string& to);
// A second name, link, for the file at existing; false when link is taken.
bool HardLink(const std::string& existing, const std::string& link);
void Remove(const std::string& path);

}  // namespace gyr::lockcalls
