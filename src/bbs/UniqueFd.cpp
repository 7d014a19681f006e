/*
 * Gives each descriptor one owner, which closes it once.
 */
#include "bbs/FolderFile.h"
#include "bbs/detail/CloseDescriptor.h"

namespace gyr {

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) CloseDescriptor(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) CloseDescriptor(fd_);
    fd_ = other.Release();
  }
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  // Marks this object empty, so its destructor leaves the descriptor alone.
  fd_ = -1;
  return fd;
}

}  // namespace gyr
