#include "recordfiles/recordlock.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace recordfiles {

namespace {

// One fcntl lock request: F_WRLCK takes, F_UNLCK releases. Waits, retrying after a signal.
int LockRequest(int fd, short type, off_t offset, off_t length, bool classic) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = length;
  lock.l_pid = 0;  // must be 0 for an open-file-description lock
#ifdef F_OFD_SETLKW
  const int command = classic ? F_SETLKW : F_OFD_SETLKW;
#else
  (void)classic;
  const int command = F_SETLKW;
#endif
  while (::fcntl(fd, command, &lock) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

RangeLock::RangeLock(int fd, off_t offset, off_t length) : offset_(offset), length_(length) {
  if (fd < 0 || offset < 0 || length < 0) {
    error_ = fd < 0 ? EBADF : EINVAL;
    return;
  }
#ifdef F_OFD_SETLKW
  int err = LockRequest(fd, F_WRLCK, offset, length, false);
  if (err == EINVAL) {
    // A host without open-file-description locks: the classic lock.
    classic_ = true;
    err = LockRequest(fd, F_WRLCK, offset, length, true);
  }
#else
  classic_ = true;
  const int err = LockRequest(fd, F_WRLCK, offset, length, true);
#endif
  if (err != 0) {
    error_ = err;
    return;
  }
  fd_ = fd;
}

RangeLock::~RangeLock() { Release(); }

RangeLock::RangeLock(RangeLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      offset_(other.offset_),
      length_(other.length_),
      classic_(other.classic_),
      error_(other.error_) {}

RangeLock& RangeLock::operator=(RangeLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    offset_ = other.offset_;
    length_ = other.length_;
    classic_ = other.classic_;
    error_ = other.error_;
  }
  return *this;
}

void RangeLock::Release() {
  if (fd_ < 0) return;
  LockRequest(fd_, F_UNLCK, offset_, length_, classic_);
  fd_ = -1;
}

}  // namespace recordfiles
