#pragma once
// Live heap bytes and their peak, counted by replacing the global operator new and delete.
// Include it in exactly one file of a test or benchmark program: the replacements are
// defined here, once per program.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace heap_count {

inline std::size_t liveBytes = 0;
inline std::size_t peakBytes = 0;

constexpr std::size_t kHeader = 16;  // keeps the block's size; malloc's alignment is kept

inline void* Counted(std::size_t n) {
  auto* p = static_cast<unsigned char*>(std::malloc(n + kHeader));
  if (p == nullptr) throw std::bad_alloc();
  std::memcpy(p, &n, sizeof n);
  liveBytes += n;
  peakBytes = std::max(peakBytes, liveBytes);
  return p + kHeader;
}

inline void Uncounted(void* q) {
  if (q == nullptr) return;
  auto* p = static_cast<unsigned char*>(q) - kHeader;
  std::size_t n;
  std::memcpy(&n, p, sizeof n);
  liveBytes -= n;
  std::free(p);
}

}  // namespace heap_count

void* operator new(std::size_t n) { return heap_count::Counted(n); }
void* operator new[](std::size_t n) { return heap_count::Counted(n); }
void operator delete(void* p) noexcept { heap_count::Uncounted(p); }
void operator delete[](void* p) noexcept { heap_count::Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { heap_count::Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { heap_count::Uncounted(p); }
