// The signals the Linux server takes through its signal descriptor (and so
// keeps blocked while it runs): the three that stop it, and SIGCHLD.
#pragma once

#include <signal.h>

namespace gyr {

sigset_t ServerSignals();

}  // namespace gyr
