/*
 * Prints the text with an explicit length, as a string_view may lack a terminator, then aborts.
 */
#include "report/invariant.hpp"

#include <cstdio>
#include <cstdlib>

namespace korvane::pdf::report {

void broken_invariant(std::string_view what) {
  std::fprintf(stderr, "pdf-core: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace korvane::pdf::report
