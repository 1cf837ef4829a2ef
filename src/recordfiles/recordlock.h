#pragma once
// A lock on a byte range of an open file, so that two writers of one record never
// interleave: the read-merge-write of a record and an append with its rollback hold one.
//
// The lock is an open-file-description record lock (F_OFD_SETLKW) where the host has them:
// it belongs to the open file, not to the process, so two descriptors that this program
// opened on one file exclude each other, and closing some other descriptor of the file
// never drops it. Classic record locks (F_SETLKW) that other programs take on the same
// bytes conflict with it both ways. Where open-file-description locks are missing, the
// classic lock is taken instead.
//
// Taking the lock waits until no other holder has any byte of the range (a signal that
// interrupts the wait is retried). The lock is released when the object goes.
#include <sys/types.h>

namespace recordfiles {

class RangeLock {
 public:
  // To the end of the file and on past it, however far the file grows.
  static constexpr off_t kToEnd = 0;

  RangeLock() = default;
  // An exclusive lock on bytes [offset, offset + length) of `fd` (length kToEnd: every byte
  // from offset on). The descriptor must be open for writing (EBADF otherwise).
  RangeLock(int fd, off_t offset, off_t length);
  ~RangeLock();
  RangeLock(RangeLock&& other) noexcept;
  RangeLock& operator=(RangeLock&& other) noexcept;
  RangeLock(const RangeLock&) = delete;
  RangeLock& operator=(const RangeLock&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  int Error() const { return error_; }  // errno of a lock that could not be taken, else 0

  void Release();

 private:
  int fd_ = -1;
  off_t offset_ = 0;
  off_t length_ = 0;
  bool classic_ = false;
  int error_ = 0;
};

}  // namespace recordfiles
