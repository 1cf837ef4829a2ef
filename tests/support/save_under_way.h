#pragma once
// Another program's save under way: a child process takes a classic exclusive record lock
// (fcntl F_SETLKW, as programs that lock as this one does take it) on some bytes of a file,
// writes a half-made state there, and holds the lock for a moment before it writes the
// whole record and lets go. A reader that waits for the lock reads the whole record; one
// that does not can read the half-made one.
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/held_lock.h"

namespace test_support {

class SaveUnderWay {
 public:
  // A lock on [start, start + length) of `path`; `torn` is written at `tornAt` at once,
  // `whole` at `wholeAt` after `hold`.
  SaveUnderWay(const std::string& path, off_t start, off_t length, std::string torn, off_t tornAt, std::string whole,
               off_t wholeAt, std::chrono::milliseconds hold) {
    const LockingChild child = ForkLockingChild(
        path, start, length,
        [&](int fd) { return ::pwrite(fd, torn.data(), torn.size(), tornAt) == static_cast<ssize_t>(torn.size()); },
        [&](int fd) {
          std::this_thread::sleep_for(hold);
          return ::pwrite(fd, whole.data(), whole.size(), wholeAt) == static_cast<ssize_t>(whole.size());
        });
    child_ = child.pid;
    started_ = child.ready;
  }
  ~SaveUnderWay() { Finish(); }
  SaveUnderWay(const SaveUnderWay&) = delete;
  SaveUnderWay& operator=(const SaveUnderWay&) = delete;

  // The lock is held and the half-made state written.
  bool started() const { return started_; }

  // Waits for the save to end; gives the child's exit status (-1 when there was none).
  int Finish() {
    if (child_ <= 0) return -1;
    const int status = WaitForChild(child_);
    child_ = -1;
    return status;
  }

 private:
  pid_t child_ = -1;
  bool started_ = false;
};

}  // namespace test_support
