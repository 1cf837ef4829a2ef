#pragma once
// The wait for a lock another program holds, made short for the life of the object, so that
// tests of a lock held longer than the wait stay fast.
#include <chrono>

#include "recordfiles/recordlock.h"

class ShortLockWait {
 public:
  explicit ShortLockWait(std::chrono::milliseconds bound = std::chrono::milliseconds(150))
      : previous_(recordfiles::SetLockWait({bound, std::chrono::milliseconds(10)})) {}
  ~ShortLockWait() { recordfiles::SetLockWait(previous_); }
  ShortLockWait(const ShortLockWait&) = delete;
  ShortLockWait& operator=(const ShortLockWait&) = delete;

 private:
  recordfiles::LockWait previous_;
};
