#pragma once
// A lock on a byte range of an open file, so that two writers of one record never
// interleave: the read-merge-write of a record and an append with its rollback hold one.
//
// The lock is an open-file-description record lock (F_OFD_SETLK) where the host has them:
// it belongs to the open file, not to the process, so two descriptors that this program
// opened on one file exclude each other, and closing some other descriptor of the file
// never drops it. Classic record locks (F_SETLK) that other programs take on the same
// bytes conflict with it both ways. Where open-file-description locks are missing, the
// classic lock is taken instead.
//
// A shared lock (a reader's) on some bytes excludes every exclusive lock there and admits
// other shared ones: a check that reads records another writer may write holds one.
//
// A lock is never waited for without a limit on the window's thread: RangeLock tries once,
// and WaitForRangeLock tries again for a few seconds, then lets the user retry or cancel.
// The lock is released when the object goes.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace recordfiles {

// Which lock: a writer's, which excludes every other, or a reader's, which excludes writers.
enum class LockKind { kExclusive, kShared };

class RangeLock {
 public:
  // To the end of the file and on past it, however far the file grows.
  static constexpr off_t kToEnd = 0;

  RangeLock() = default;
  // One try, without waiting, for an exclusive lock on bytes [offset, offset + length) of
  // `fd` (length kToEnd: every byte from offset on). Error() is EAGAIN when another holder
  // has any byte of the range. The descriptor must be open for writing (EBADF otherwise);
  // for a shared lock, open for reading.
  RangeLock(int fd, off_t offset, off_t length, LockKind kind = LockKind::kExclusive);
  ~RangeLock();
  RangeLock(RangeLock&& other) noexcept;
  RangeLock& operator=(RangeLock&& other) noexcept;
  RangeLock(const RangeLock&) = delete;
  RangeLock& operator=(const RangeLock&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  int Error() const { return error_; }  // errno of a lock that could not be taken, else 0

  void Release();

  // How many locks this program holds at the moment.
  static int HeldByThisProgram();

 private:
  friend RangeLock WaitForRangeLock(int, off_t, off_t, const std::function<std::string()>&, LockKind);

  int fd_ = -1;
  off_t offset_ = 0;
  off_t length_ = 0;
  bool classic_ = false;
  int error_ = 0;
};

// How long a lock that another holder has is waited for before the user is asked, and how
// often it is tried meanwhile. The window's events wait as long as the bound at most.
struct LockWait {
  std::chrono::milliseconds bound{3000};
  std::chrono::milliseconds interval{50};
};
// Sets the wait of every lock the program takes (tests make it short); gives the old one.
LockWait SetLockWait(LockWait wait);

// The lock as every writer of the program takes it: tried at once, then again every
// interval until the bound has passed. When another holder still has the bytes, a box with
// `busyPrompt()` (UTF-8; it says which file is in use by another program) offers Riprova,
// which waits once more as long, and Annulla: then Error() is ECANCELED, and the caller
// writes nothing there and shows no box of its own for it. While this program holds a
// lock of its own no box is shown, so that no other instance waits on a question to the
// user: the wait then ends with Error() EAGAIN. Any other failure is given at once, as
// RangeLock gives it.
RangeLock WaitForRangeLock(int fd, off_t offset, off_t length, const std::function<std::string()>& busyPrompt,
                           LockKind kind = LockKind::kExclusive);

// The box of a wait that ran out: `busyPrompt()` (UTF-8) with Riprova and Annulla. True for
// Riprova. The caller holds no lock of its own while it asks.
bool RetryBusyLock(const std::function<std::string()>& busyPrompt);

// The question of a write that waits on the file at `path` (code page 1252), which another
// program keeps locked: `what` ("il record 3"; code page 1252) cannot be written now, and
// Annulla leaves it unwritten. `feminine` agrees the words with a feminine `what`. UTF-8.
std::string WriteBusyPrompt(const std::string& path, const std::string& what, bool feminine = false);

}  // namespace recordfiles
