// Linked into the wholly static program only (-Wl,--wrap=getpwnam,--wrap=getpwuid).
//
// A static program cannot load the C library's name-service modules, so the
// C library's getpwnam and getpwuid would need, at run time, the shared
// libraries of the very glibc it was built with: the linker says so, and the
// release link treats that warning as an error. Gyrandor itself never asks
// the name service (the account name is read from /etc/passwd, addresses are
// numeric); the one caller is libgpg-error's home-folder lookup for a "~" in
// a file name, which the league's signatures never use. It is answered here
// as for an unknown user, as the real functions answer when no module is
// there.
#include <pwd.h>
#include <sys/types.h>

#include <cerrno>

extern "C" {

passwd* __wrap_getpwnam(const char* /*name*/) {
  errno = ENOENT;
  return nullptr;
}

passwd* __wrap_getpwuid(uid_t /*uid*/) {
  errno = ENOENT;
  return nullptr;
}

}  // extern "C"
