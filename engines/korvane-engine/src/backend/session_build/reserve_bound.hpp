#pragma once
// Room for a bounded session list or buffer, taken once at its bound. A long stream fills each
// of them to the bound within seconds: growing there step by step copies everything several
// times and takes a page fault for every 4 KiB, which on a virtual machine costs more than the
// analysis itself. Huge pages, where the system offers them, take those faults 2 MiB at a time.
// Untouched room costs address space only.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace korvane::backend::session_build {

template <typename T>
void reserve_bound(std::vector<T>& values, std::size_t bound) {
  if (values.capacity() >= bound) return;
  values.reserve(bound);
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(values.data()) + page - 1) / page * page;
  const auto end = reinterpret_cast<std::uintptr_t>(values.data() + values.capacity()) / page * page;
  // Only advice: without huge pages the buffer works the same, a page at a time.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// A session keeps its lists for long: room reserved but left mostly unused goes back.
template <typename T>
void release_unused(std::vector<T>& values) {
  if (values.size() < values.capacity() / 2) values.shrink_to_fit();
}

}  // namespace korvane::backend::session_build
