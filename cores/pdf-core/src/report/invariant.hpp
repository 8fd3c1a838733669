#pragma once
// A broken internal invariant is a programming error, never a report outcome: it stops the
// program with the invariant's text.
#include <string_view>

namespace korvane::pdf::report {

[[noreturn]] void broken_invariant(std::string_view what);

}  // namespace korvane::pdf::report
