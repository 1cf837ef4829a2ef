#pragma once
// Another program that keeps a classic record lock (fcntl F_SETLKW, as programs that lock as
// this one does take it) on some bytes of a file for as long as a test wants: a child
// process takes the lock, says so, and holds it until Release(), writing its own bytes
// under it first when it has some. The lock ends with the child at the latest when the
// object goes, or when the test process ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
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

// A child process that acts as another program holding a classic write lock: it opens
// `path`, waits for the lock on [start, start + length) (F_SETLKW), runs `beforeReady(fd)`,
// tells the parent through a pipe that it holds the lock, then runs `afterReady(fd)` and
// ends, with status 0 when both steps gave true. The parent returns once told, or once the
// child failed before it could say so (`ready` false).
struct LockingChild {
  pid_t pid = -1;
  bool ready = false;
};

inline LockingChild ForkLockingChild(const std::string& path, off_t start, off_t length,
                                     const std::function<bool(int fd)>& beforeReady,
                                     const std::function<bool(int fd)>& afterReady) {
  LockingChild child;
  int ready[2];
  if (::pipe(ready) != 0) return child;
  child.pid = ::fork();
  if (child.pid == 0) {
    ::close(ready[0]);
    const int fd = ::open(path.c_str(), O_RDWR);
    struct flock lock = WriteLockOf(start, length);
    if (fd < 0 || ::fcntl(fd, F_SETLKW, &lock) != 0) std::_Exit(2);
    if (!beforeReady(fd)) std::_Exit(3);
    if (::write(ready[1], "L", 1) != 1) std::_Exit(4);
    std::_Exit(afterReady(fd) ? 0 : 5);
  }
  ::close(ready[1]);
  char byte = 0;
  child.ready = child.pid > 0 && ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  return child;
}

class HeldLock {
 public:
  // A lock on [start, start + length) of `path` (length 0: to the end and past it); on
  // Release the child writes `bytes` at `at` (nothing when empty) before it lets go.
  HeldLock(const std::string& path, off_t start, off_t length, std::string bytes = {}, off_t at = 0) {
    if (::pipe(go_) != 0) return;
    const LockingChild child = ForkLockingChild(
        path, start, length,
        [this](int) {
          ::close(go_[1]);
          return true;
        },
        [this, &bytes, at](int fd) {
          char byte = 0;
          (void)!::read(go_[0], &byte, 1);  // the word to go, or the test process gone
          return bytes.empty() || ::pwrite(fd, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size());
        });
    child_ = child.pid;
    held_ = child.ready;
    ::close(go_[0]);
    if (child_ <= 0) ::close(go_[1]);  // no child to tell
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
