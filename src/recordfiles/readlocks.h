#pragma once
// Reading archives that other writers share, under shared record locks, so that what an
// output (the telematic file, a print) reads is what the files held at one moment: no
// record is read halfway through another writer's save, since every writer holds its
// exclusive lock on the bytes it writes (recordlock.h).
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "recordfiles/recordlock.h"

namespace recordfiles {

// Bytes [offset, offset + length) of an open file (length RangeLock::kToEnd: to the end
// and past it) that a reader reads, and the question (UTF-8) of a wait for them that ran
// out: the file is in use by another program, and what is not done unless the user
// tries again.
struct ReadRange {
  int fd = -1;
  off_t offset = 0;
  off_t length = RangeLock::kToEnd;
  std::function<std::string()> busyPrompt;
};

// Shared locks over several ranges, of one file or of several, held together while a
// reader reads them: each writer of those bytes waits until Release (a few seconds, then
// its own Riprova/Annulla box), and the reader sees one state of them all.
class ReadLocks {
 public:
  ReadLocks() = default;
  ~ReadLocks() { Release(); }
  ReadLocks(const ReadLocks&) = delete;
  ReadLocks& operator=(const ReadLocks&) = delete;

  // Takes a shared lock on each range, in the order given (the same order for every
  // reader of the same files). Each is waited for as WaitForRangeLock waits. When a later
  // range is still held by a writer past the wait, the locks taken so far are let go
  // before the box asks (no box waits on the user while this program holds a lock), and
  // Riprova takes them all again in the same order. Gives 0 once all are held; ECANCELED
  // when the user answered Annulla (nothing is held, and the caller shows no box of its
  // own for it); EAGAIN when a writer kept the bytes past the wait while this program held
  // some other lock, so that no box could be asked; any other errno as RangeLock gives it.
  // A file system that keeps no locks (ENOLCK) is read without one.
  int Take(std::span<const ReadRange> ranges);
  void Release();  // lets every writer go on

 private:
  std::vector<RangeLock> locks_;
};

// The positional read that ReadFullyAt makes: pread's arguments and result.
using PositionalRead = std::function<ssize_t(int, void*, std::size_t, off_t)>;

// Reads `size` bytes of `fd` from `offset` into `buffer`, again after an interruption or a
// part read, until all are read or the file ends; `got` tells how many were read (fewer only
// at the file's end). Gives 0, or the read's errno: a failed read is never taken for the
// file's end. `read`, when given, stands in for pread.
int ReadFullyAt(int fd, char* buffer, std::size_t size, off_t offset, std::size_t& got,
                const PositionalRead& read = {});

// Reads bytes [offset, offset + length) of `fd` under a shared lock on them, taken and
// waited for as ReadLocks takes it and released once they are read: the bytes are whole,
// never half of another writer's save. Short, or empty, at the file's end. Gives 0, or
// the error (ECANCELED: the user answered Annulla; EAGAIN, or the read's errno).
int ReadShared(int fd, off_t offset, std::size_t length, std::string& bytes,
               const std::function<std::string()>& busyPrompt);

}  // namespace recordfiles
