/*
 * Holds shared locks on several byte ranges at once, and reads file bytes in full from a given
 * offset. ReadShared joins the two: its local ReadLocks covers the one range while ReadFullyAt
 * fills the string, and lets go on return. Errors come back as errno values, 0 meaning success.
 */
#include "recordfiles/readlocks.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace recordfiles {

int ReadLocks::Take(std::span<const ReadRange> ranges) {
  Release();
  for (;;) {
    std::size_t busy = ranges.size();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      const ReadRange& range = ranges[i];
      RangeLock lock = WaitForRangeLock(range.fd, range.offset, range.length, range.busyPrompt, LockKind::kShared);
      if (lock) {
        locks_.push_back(std::move(lock));
        continue;
      }
      // This range adds nothing to locks_, so Take can give 0 while holding fewer locks than
      // ranges.
      if (lock.Error() == ENOLCK) continue;
      if (lock.Error() == EAGAIN && !locks_.empty()) {
        // The wait could not ask while the earlier ranges were held.
        busy = i;
        break;
      }
      Release();
      return lock.Error();
    }
    // Only the break above moves busy, so an empty span also ends here.
    if (busy == ranges.size()) return 0;
    Release();
    if (RangeLock::HeldByThisProgram() > 0) return EAGAIN;
    if (!RetryBusyLock(ranges[busy].busyPrompt)) return ECANCELED;
  }
}

void ReadLocks::Release() {
  // The last taken first: a writer waiting on the first range finds the others free.
  while (!locks_.empty()) locks_.pop_back();
}

int ReadFullyAt(int fd, char* buffer, std::size_t size, off_t offset, std::size_t& got, const PositionalRead& read) {
  got = 0;
  while (got < size) {
    const off_t at = offset + static_cast<off_t>(got);
    const ssize_t n = read ? read(fd, buffer + got, size - got, at) : ::pread(fd, buffer + got, size - got, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    // With size 100 and a first read of 60, the next asks for 40 bytes at offset + 60.
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

int ReadShared(int fd, off_t offset, std::size_t length, std::string& bytes,
               const std::function<std::string()>& busyPrompt) {
  bytes.clear();
  const ReadRange range{fd, offset, static_cast<off_t>(length), busyPrompt};
  ReadLocks lock;
  if (length > 0) {
    if (const int err = lock.Take({&range, 1}); err != 0) return err;
  }
  bytes.resize(length);
  std::size_t got = 0;
  if (const int err = ReadFullyAt(fd, bytes.data(), length, offset, got); err != 0) {
    bytes.clear();
    return err;
  }
  // Drops the zero bytes left past a short read.
  bytes.resize(got);
  return 0;
}

}  // namespace recordfiles
