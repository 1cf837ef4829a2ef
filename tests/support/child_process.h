#pragma once
// Child processes that act as another program on the same files.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace test_support {

// Waits for a child and gives its exit status (-1 when it did not exit).
inline int WaitForChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `work` in a child process and gives its exit status (-1 when it did not exit).
inline int InChild(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child == 0) std::_Exit(work());
  return WaitForChild(child);
}

}  // namespace test_support
