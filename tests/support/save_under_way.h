#pragma once
// Another program's save under way: a child process takes a classic exclusive record lock
// (fcntl F_SETLKW, as programs that lock as this one does take it) on some bytes of a file,
// writes a half-made state there, and holds the lock for a moment before it writes the
// whole record and lets go. A reader that waits for the lock reads the whole record; one
// that does not can read the half-made one.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      const int fd = ::open(path.c_str(), O_RDWR);
      struct flock lock = WriteLockOf(start, length);
      if (fd < 0 || ::fcntl(fd, F_SETLKW, &lock) != 0) std::_Exit(2);
      if (::pwrite(fd, torn.data(), torn.size(), tornAt) != static_cast<ssize_t>(torn.size())) std::_Exit(3);
      if (::write(ready[1], "L", 1) != 1) std::_Exit(4);
      std::this_thread::sleep_for(hold);
      const bool wrote = ::pwrite(fd, whole.data(), whole.size(), wholeAt) == static_cast<ssize_t>(whole.size());
      std::_Exit(wrote ? 0 : 5);
    }
    ::close(ready[1]);
    char byte = 0;
    started_ = child_ > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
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
