#pragma once
// A broken internal invariant is a programming error, never a report outcome: it stops the
// program with the invariant's text.
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace korvane::pdf::report {

[[noreturn]] inline void broken_invariant(std::string_view what) {
  std::fprintf(stderr, "pdf-core: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace korvane::pdf::report
