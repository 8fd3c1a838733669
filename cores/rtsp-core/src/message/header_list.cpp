#include "message/header_list.hpp"

#include "common/ascii.hpp"
#include "common/unicode_whitespace.hpp"

namespace korvane::rtsp::wire {

using korvane::text::trim_unicode_whitespace;

std::optional<std::string> header_value(const HeaderList& headers, std::string_view name) {
  for (const auto& [header_name, value] : headers) {
    if (korvane::text::ascii_iequals(header_name, name)) return value;
  }
  return std::nullopt;
}

std::vector<std::string_view> header_values(const HeaderList& headers, std::string_view name) {
  std::vector<std::string_view> values;
  for (const auto& [header_name, value] : headers) {
    if (korvane::text::ascii_iequals(header_name, name)) values.emplace_back(value);
  }
  return values;
}

HeaderList parse_header_lines(std::span<const std::string_view> lines) {
  HeaderList headers;
  for (const std::string_view line : lines) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    headers.emplace_back(std::string(trim_unicode_whitespace(line.substr(0, colon))),
                         std::string(trim_unicode_whitespace(line.substr(colon + 1))));
  }
  return headers;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) return lines;
    text.remove_prefix(lf + 1);
  }
}

std::optional<HeadEnd> find_head_end(std::string_view text) {
  const std::size_t crlf = text.find("\r\n\r\n");
  const std::size_t lf = text.find("\n\n");
  if (crlf == std::string_view::npos && lf == std::string_view::npos) return std::nullopt;
  if (lf < crlf) return HeadEnd{lf, 2};
  return HeadEnd{crlf, 4};
}

}  // namespace korvane::rtsp::wire
