/*
 * Takes byte-range locks through fcntl and ties each to a RangeLock object that unlocks when
 * destroyed. The constructor makes a single attempt and stores the errno on failure;
 * WaitForRangeLock builds such objects in a loop until one succeeds, a real error appears or time
 * runs out. A program-wide count of held locks decides whether a timed-out wait may ask the user.
 * The wait settings are shared too, so SetLockWait affects later attempts everywhere.
 */
#include "recordfiles/recordlock.h"

#include <fcntl.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"

namespace recordfiles {

namespace {

// One fcntl lock request, never waiting: F_WRLCK or F_RDLCK takes, F_UNLCK releases. A range another
// holder has gives EAGAIN (the host may say EACCES for it).
int LockRequest(int fd, short type, off_t offset, off_t length, bool classic) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = length;
  lock.l_pid = 0;  // must be 0 for an open-file-description lock
#ifdef F_OFD_SETLK
  const int command = classic ? F_SETLK : F_OFD_SETLK;
#else
  (void)classic;
  const int command = F_SETLK;
#endif
  // A signal (EINTR) just repeats the request. EACCES is folded into EAGAIN so that callers test
  // one value for a busy range.
  while (::fcntl(fd, command, &lock) != 0) {
    if (errno == EACCES) return EAGAIN;
    if (errno != EINTR) return errno;
  }
  return 0;
}

int& HeldCount() {
  static int held = 0;
  return held;
}

LockWait& Wait() {
  static LockWait wait;
  return wait;
}

}  // namespace

RangeLock::RangeLock(int fd, off_t offset, off_t length, LockKind kind) : offset_(offset), length_(length) {
  // Length 0 passes, since fcntl reads it as "to the end of the file".
  if (fd < 0 || offset < 0 || length < 0) {
    error_ = fd < 0 ? EBADF : EINVAL;
    return;
  }
  const short type = kind == LockKind::kShared ? F_RDLCK : F_WRLCK;
#ifdef F_OFD_SETLK
  int err = LockRequest(fd, type, offset, length, false);
  if (err == EINVAL) {
    // A host without open-file-description locks: the classic lock.
    classic_ = true;
    err = LockRequest(fd, type, offset, length, true);
  }
#else
  classic_ = true;
  const int err = LockRequest(fd, type, offset, length, true);
#endif
  if (err != 0) {
    error_ = err;
    return;
  }
  fd_ = fd;
  ++HeldCount();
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
  // The descriptor is borrowed, so the caller must keep it open until this point.
  LockRequest(fd_, F_UNLCK, offset_, length_, classic_);
  fd_ = -1;
  --HeldCount();
}

int RangeLock::HeldByThisProgram() { return HeldCount(); }

LockWait SetLockWait(LockWait wait) { return std::exchange(Wait(), wait); }

bool RetryBusyLock(const std::function<std::string()>& busyPrompt) {
  return platform::MsgBox(busyPrompt ? busyPrompt() : std::string(),
                          platform::kRetryCancel | platform::kIconExclamation, "movara") == platform::kAnswerRetry;
}

RangeLock WaitForRangeLock(int fd, off_t offset, off_t length, const std::function<std::string()>& busyPrompt,
                           LockKind kind) {
  for (;;) {
    // Computed afresh after each Riprova, giving every round the full bound.
    const auto until = std::chrono::steady_clock::now() + Wait().bound;
    for (;;) {
      RangeLock lock(fd, offset, length, kind);
      if (lock || lock.Error() != EAGAIN) return lock;
      if (std::chrono::steady_clock::now() >= until) break;
      // The sleep is cut to the time left: with an interval of 50 ms and 20 ms remaining it sleeps
      // 20, then tries once more before giving up.
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          Wait().interval, until - std::chrono::steady_clock::now()));
    }
    RangeLock busy;
    busy.error_ = EAGAIN;
    // The failed attempts never raised the count, so anything above zero is another lock this
    // program holds.
    if (HeldCount() > 0) return busy;
    if (!RetryBusyLock(busyPrompt)) {
      busy.error_ = ECANCELED;
      return busy;
    }
  }
}

std::string WriteBusyPrompt(const std::string& path, const std::string& what, bool feminine) {
  return platform::Cp1252ToUtf8("Il file binario " + path + " e' in uso da un altro programma: " + what +
                                (feminine ? " non puo' essere scritta ora. Riprova per tentare di nuovo, Annulla per non "
                                            "scriverla."
                                          : " non puo' essere scritto ora. Riprova per tentare di nuovo, Annulla per non "
                                            "scriverlo."));
}

}  // namespace recordfiles
