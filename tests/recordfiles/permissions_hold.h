#pragma once
// File permissions that hold for the test while the object lives, also when the tests run
// as root: root's overrides of the permission bits (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH)
// are taken out of the thread's effective capabilities and put back afterwards (they stay
// permitted, so they can be). A read-only file then refuses writes, an unreadable one
// reads and a read-only folder new files, as they do for every other user; root's own
// files are still reached through their owner's bits.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class PermissionsHold {
 public:
  PermissionsHold() {
    if (::geteuid() != 0) return;
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) {
      ADD_FAILURE() << "capget failed";
      return;
    }
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) lowered[cap / 32].effective &= ~(1u << (cap % 32));
    if (::syscall(SYS_capset, &header_, lowered) != 0) {
      ADD_FAILURE() << "capset failed: root's permission override stays";
      return;
    }
    lowered_ = true;
  }
  ~PermissionsHold() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
  }
  PermissionsHold(const PermissionsHold&) = delete;
  PermissionsHold& operator=(const PermissionsHold&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};
