#pragma once
// Trimming by the Unicode White_Space property, for protocol texts whose grammar lets
// servers pad values with any white space (authentication challenges, SDP values).
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace korvane::common {

// `s` is UTF-8; leading and trailing white space code points are removed.
std::string_view trim_unicode_whitespace(std::string_view s);

// The pieces of `s` (UTF-8) between runs of white space; leading and trailing runs give no
// empty piece.
std::vector<std::string_view> split_unicode_whitespace(std::string_view s);

// The same pieces without allocating: the first `first_pieces.size()` of them are stored,
// and the number of all pieces is returned.
std::size_t split_unicode_whitespace(std::string_view s, std::span<std::string_view> first_pieces);

}  // namespace korvane::common
