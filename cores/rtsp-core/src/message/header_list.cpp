/*
 * Finds where a message head ends, splits it into lines and reads those into an ordered list of
 * names and values, searched without regard to ASCII case. Repeated names stay separate entries.
 * The split lines and the results of header_values are views, so the text or list behind them must
 * outlive them.
 */
#include "message/header_list.hpp"

#include "common/ascii.hpp"
#include "common/unicode_whitespace.hpp"

namespace korvane::rtsp::message {

using korvane::common::trim_unicode_whitespace;

// The first match wins and is copied out; a header with an empty value gives an empty string, not
// nullopt.
std::optional<std::string> header_value(const HeaderList& headers, std::string_view name) {
  for (const auto& [header_name, value] : headers) {
    if (korvane::common::ascii_iequals(header_name, name)) return value;
  }
  return std::nullopt;
}

std::vector<std::string_view> header_values(const HeaderList& headers, std::string_view name) {
  std::vector<std::string_view> values;
  for (const auto& [header_name, value] : headers) {
    if (korvane::common::ascii_iequals(header_name, name)) values.emplace_back(value);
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
    // Without a further LF this is the rest of the text, so text ending in LF yields a last, empty
    // line.
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) return lines;
    text.remove_prefix(lf + 1);
  }
}

std::optional<HeadEnd> find_head_end(std::string_view text) { return find_head_end_from(text, 0); }

std::optional<HeadEnd> find_head_end_from(std::string_view text, std::size_t from) {
  // Every blank line holds an LF followed by LF or by CR LF; the CR LF CR LF form starts one
  // byte before its first LF, so looking at each LF in order finds the earliest of both.
  for (std::size_t lf = text.find('\n', from); lf != std::string_view::npos; lf = text.find('\n', lf + 1)) {
    if (lf + 1 < text.size() && text[lf + 1] == '\n') return HeadEnd{lf, 2};
    // The test against `from` keeps the match from starting before it and keeps lf - 1 in range. A
    // resumed search must therefore begin no later than the terminator's first CR.
    if (lf > from && text[lf - 1] == '\r' && lf + 2 < text.size() && text[lf + 1] == '\r' && text[lf + 2] == '\n') {
      return HeadEnd{lf - 1, 4};
    }
  }
  return std::nullopt;
}

}  // namespace korvane::rtsp::message
