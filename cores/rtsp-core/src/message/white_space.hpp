#pragma once
// White space as the Unicode White_Space property defines it (ASCII tab to carriage
// return, space, NEL, no-break spaces, the typographic spaces and the line and paragraph
// separators). RTSP text reaches us decoded to valid UTF-8, and a camera that pads a
// header with U+00A0 must be read the same way as one that pads it with a space.
#include <string_view>
#include <vector>

namespace korvane::rtsp::wire {

bool is_white_space(char32_t c);

// Both ends trimmed. The text must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);

// The pieces between runs of white space; leading and trailing runs give no empty piece.
std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace korvane::rtsp::wire
