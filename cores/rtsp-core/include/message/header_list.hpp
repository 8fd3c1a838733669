#pragma once
// RTSP headers as received or to be sent: an ordered list of (name, value) pairs in which
// a name may repeat. Names are compared without regard to ASCII case, nothing else.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane::rtsp::message {

using Header = std::pair<std::string, std::string>;
using HeaderList = std::vector<Header>;

// The value of the first header called `name` (same length, ASCII letters folded).
std::optional<std::string> header_value(const HeaderList& headers, std::string_view name);

// The values of every header called `name`, in list order, as views into `headers`.
std::vector<std::string_view> header_values(const HeaderList& headers, std::string_view name);

// Header lines without their line ends: each line holding ':' gives the pair of the text
// before its first ':' and the text after it, both trimmed of white space. Lines without
// ':' are skipped; a folded continuation line is a line of its own.
HeaderList parse_header_lines(std::span<const std::string_view> lines);

// Text cut at every LF, one CR dropped from the end of each piece.
std::vector<std::string_view> split_lines(std::string_view text);

// Where the head of a message ends: the earliest CR LF CR LF or LF LF, so that a bare-LF
// head is found the same way whatever its body holds.
struct HeadEnd {
  std::size_t head_length = 0;        // up to the blank line
  std::size_t terminator_length = 0;  // the line ends that make the blank line
};
std::optional<HeadEnd> find_head_end(std::string_view text);
// The same over the blank lines that start at `from` or later, in one pass: a caller that
// waits for more bytes resumes where the last search could not yet decide.
std::optional<HeadEnd> find_head_end_from(std::string_view text, std::size_t from);

}  // namespace korvane::rtsp::message
