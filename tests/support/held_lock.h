#pragma once
// Another program that keeps a classic record lock (fcntl F_SETLKW, as programs that lock as
// this one does take it) on some bytes of a file for as long as a test wants: a child
// process takes the lock, says so, and holds it until Release(), writing its own bytes
// under it first when it has some. The lock ends with the child at the latest when the
// object goes, or when the test process ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/child_process.h"

namespace test_support {

// A write lock's description over `length` bytes from `start` (0: to the end of the file).
inline struct flock WriteLockOf(off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return lock;
}

class HeldLock {
 public:
  // A lock on [start, start + length) of `path` (length 0: to the end and past it); on
  // Release the child writes `bytes` at `at` (nothing when empty) before it lets go.
  HeldLock(const std::string& path, off_t start, off_t length, std::string bytes = {}, off_t at = 0) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(go_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(go_[1]);
      const int fd = ::open(path.c_str(), O_RDWR);
      struct flock lock = WriteLockOf(start, length);
      if (fd < 0 || ::fcntl(fd, F_SETLKW, &lock) != 0 || ::write(ready[1], "L", 1) != 1) std::_Exit(2);
      char byte = 0;
      (void)!::read(go_[0], &byte, 1);  // the word to go, or the test process gone
      const bool wrote = bytes.empty() || ::pwrite(fd, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size());
      std::_Exit(wrote ? 0 : 3);
    }
    ::close(ready[1]);
    ::close(go_[0]);
    char byte = 0;
    held_ = child_ > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  bool held() const { return held_; }

  // Lets the other program write and end; gives its exit status (-1 when there was none).
  int Release() {
    if (child_ <= 0) return -1;
    // A byte rather than the pipe's end: another child forked meanwhile shares the pipe.
    (void)!::write(go_[1], "G", 1);
    ::close(go_[1]);
    const int status = WaitForChild(child_);
    child_ = -1;
    held_ = false;
    return status;
  }

 private:
  pid_t child_ = -1;
  int go_[2] = {-1, -1};
  bool held_ = false;
};

}  // namespace test_support
