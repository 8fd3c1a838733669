#pragma once
// Text from a camera or a capture placed in Markdown so that a CommonMark renderer (GitHub,
// GitLab, a wiki, a chat) shows it as written: never as a link, an image, inline HTML,
// emphasis or a code span, and never ending a code span or fenced block it stands in.
#include <string>
#include <string_view>

namespace korvane::backend::exports {

// For a place after other text on its line (a list item's value, a table cell): every
// character that opens inline syntax is backslash-escaped ("\", "`", "*", "_", "[", "]",
// "!", "|", "~"; an underscore inside a word, as in server_port, opens nothing and stays),
// "<", ">" and "&" become character references, and every line break becomes a space, so the
// text never starts a line where "#", "-", "1." or ">" would open a block. Text without such
// characters is written as it is.
std::string markdown_inert_text(std::string_view text);

// Three backticks, or one more than the longest run of backticks in `content`.
std::string markdown_fence(std::string_view content);

// `text` as a code span that its own backticks cannot end: delimited by one backtick more
// than its longest run, with a space inside each delimiter when it starts or ends with one.
// Line breaks become spaces, as a renderer shows them in a span anyway, so that no line of
// the text can start a block. Text without backticks or line breaks gets single backticks.
std::string markdown_code_span(std::string_view text);

}  // namespace korvane::backend::exports
