#pragma once
// Converting between UTF-8 texts and code-point sequences. Layout and fonts work on code
// points; the document stores UTF-8.
#include <string>
#include <string_view>

#include "common/utf8.hpp"

namespace korvane::pdf::report {

// Decodes UTF-8; invalid sequences become U+FFFD, so any bytes are accepted.
std::u32string to_code_points(std::string_view utf8);

using korvane::common::append_utf8;
std::string to_utf8(std::u32string_view code_points);

}  // namespace korvane::pdf::report
