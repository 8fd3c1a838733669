#pragma once
// Room for a bounded session list or buffer, taken once at its bound. A long stream fills each
// of them to the bound within seconds: growing there step by step copies everything several
// times and takes a page fault for every 4 KiB, which on a virtual machine costs more than the
// analysis itself. Huge pages, where the system offers them, take those faults 2 MiB at a time.
// Untouched room costs address space only, but taking it costs a mapping and the collapse of
// a huge page: a list stays in ordinary allocations until it outgrows kSmallListBytes, so the
// many short sessions (a capture of a few packets, a quick probe) never pay for it.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace korvane::backend::session_build {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// What the allocator puts before a large block in its own mapping (glibc: a 16-byte header,
// rounded up). A block of a whole number of huge pages less this gets a mapping of whole huge
// pages, which the system places on a huge-page boundary; an unaligned mapping can use huge
// pages only in its aligned middle and takes 4 KiB faults at both ends.
inline constexpr std::size_t kAllocatorHeaderBytes = 32;
// MADV_COLLAPSE (Linux 6.1); older systems refuse it, and the advice is only lost.
inline constexpr int kCollapseAdvice = 25;
// Below this size a list grows as any vector does; beyond it the room at the bound is taken.
inline constexpr std::size_t kSmallListBytes = std::size_t{64} << 10;

// The capacity to ask for so that `bound` values fit in a block of whole huge pages.
template <typename T>
constexpr std::size_t huge_page_capacity(std::size_t bound) {
  const std::size_t bytes = bound * sizeof(T) + kAllocatorHeaderBytes;
  const std::size_t pages = (bytes + kHugePageBytes - 1) / kHugePageBytes;
  return (pages * kHugePageBytes - kAllocatorHeaderBytes) / sizeof(T);
}

template <typename T>
void reserve_bound(std::vector<T>& values, std::size_t bound) {
  if (values.capacity() >= bound || values.size() * sizeof(T) < kSmallListBytes) return;
  values.reserve(huge_page_capacity<T>(bound));
  // The whole pages that hold the block: the first and last are the block's own mapping too
  // when the allocator mapped it apart, and advice changes no data where they are shared.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(values.data()) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(values.data() + values.capacity()) + page - 1) / page * page;
  // Only advice: without huge pages the buffer works the same, a page at a time.
  ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  // The allocator wrote its header before the advice, so the first huge page already holds
  // one 4 KiB page and would go on a page at a time: make it one huge page now.
  const auto first_huge_end = std::min(end, (begin / kHugePageBytes + 1) * kHugePageBytes);
  ::madvise(reinterpret_cast<void*>(begin), first_huge_end - begin, kCollapseAdvice);
}

// A session keeps its lists for long: room reserved but left mostly unused goes back.
template <typename T>
void release_unused(std::vector<T>& values) {
  if (values.size() < values.capacity() / 2) values.shrink_to_fit();
}

}  // namespace korvane::backend::session_build
