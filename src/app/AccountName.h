// The name of the account a local game runs as, for a player who sets
// neither $USER nor $LOGNAME (a service, a container, su without -l).
#pragma once

#include <string>

namespace gyr {

// The login name of uid as the password file lists it; empty when the file
// cannot be read or names no such account. The file is read directly, not
// through the C library's name service, which a static build lacks.
std::string AccountName(unsigned uid, const std::string& passwdFile = "/etc/passwd");

}  // namespace gyr
