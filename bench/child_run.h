#pragma once
// One measured run of a benchmark in a child process of its own, so that the peak memory
// reported is that run's alone.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace bench {

struct ChildRun {
  double seconds = 0;  // wall time from before the fork to the child's end
  long peakKiB = 0;    // the child's peak resident size
  bool ok = false;     // the work reported success
};

// Runs `work` (returning true on success) in a forked child and waits for it.
template <typename Work>
ChildRun RunInChild(Work&& work) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) _exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKiB = usage.ru_maxrss;
  run.ok = status == 0;
  return run;
}

}  // namespace bench
