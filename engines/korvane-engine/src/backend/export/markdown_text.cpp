#include "backend/export/markdown_text.hpp"

#include <algorithm>

namespace korvane::backend::exports {
namespace {

// What opens inline syntax in CommonMark (backslash escapes, code spans, emphasis, links and
// images) and in GitHub's dialect (strikethrough, table cells). Any ASCII punctuation may be
// escaped; these are the ones that need it.
constexpr std::string_view kEscaped = "\\`*_[]!|~";

std::size_t longest_backtick_run(std::string_view text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// CR LF, CR and LF each as one space.
std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

bool is_ascii_alphanumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Underscores between two letters or digits ("server_port") can neither open nor close
// emphasis, so they stay as written and the text stays readable as plain text too.
bool inside_word(std::string_view line, std::size_t at) {
  std::size_t end = at;
  while (end < line.size() && line[end] == '_') ++end;
  std::size_t start = at;
  while (start > 0 && line[start - 1] == '_') --start;
  return start > 0 && end < line.size() && is_ascii_alphanumeric(line[start - 1]) && is_ascii_alphanumeric(line[end]);
}

}  // namespace

std::string markdown_inert_text(std::string_view text) {
  const std::string line = one_line(text);
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        if (kEscaped.find(c) != std::string_view::npos && !(c == '_' && inside_word(line, i))) out += '\\';
        out += c;
    }
  }
  return out;
}

std::string markdown_fence(std::string_view content) {
  return std::string(std::max<std::size_t>(3, longest_backtick_run(content) + 1), '`');
}

std::string markdown_code_span(std::string_view text) {
  const std::string line = one_line(text);
  const std::string ticks(longest_backtick_run(line) + 1, '`');
  // A renderer strips one space at each end, so a backtick at an end stays text.
  const bool pad = !line.empty() && (line.front() == '`' || line.back() == '`');
  const std::string space = pad ? " " : "";
  return ticks + space + line + space + ticks;
}

}  // namespace korvane::backend::exports
