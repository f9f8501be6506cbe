/*
 * Takes a write lock on bytes 16 to 21 of the base through an open-file-description lock, without
 * waiting, and lets it go by closing the descriptor.
 */
#include "support/held_lock_field.h"

#include <fcntl.h>
#include <unistd.h>

namespace quill::testing {

HeldLockField::HeldLockField(const std::string& base) : fd_(open(base.c_str(), O_RDWR | O_CLOEXEC)) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 16;
  lock.l_len = 6;
  // False when the base could not be opened or someone else holds the range.
  held_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &lock) == 0;
}

void HeldLockField::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace quill::testing
