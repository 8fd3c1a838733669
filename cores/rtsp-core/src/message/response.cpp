/*
 * Reads one RTSP response from a byte buffer, trying the strict grammar first and a lenient
 * reading when that refuses. The strict result has its headers sorted and merged by name and a
 * body of exactly Content-Length bytes. The lenient one keeps headers in order of arrival, repeats
 * included, and takes everything behind the blank line as body. An error means both readings
 * failed, and its text comes from the lenient one.
 */
#include "message/response.hpp"

#include <string_view>

#include "common/unicode_whitespace.hpp"
#include "common/utf8.hpp"
#include "message/strict_response.hpp"

namespace korvane::rtsp::message {
namespace {

using korvane::common::trim_unicode_whitespace;
using korvane::common::split_unicode_whitespace;

RtspResponse from_strict(StrictResponse strict) {
  RtspResponse response;
  response.status = strict.status;
  // Joined again because the lenient reading also stores code and reason together, as in "200 OK".
  response.status_text = std::to_string(strict.status) + " " + strict.reason;
  response.headers = std::move(strict.headers);
  response.body = std::move(strict.body);
  return response;
}

// Decimal digits with an optional leading '+', at most 65,535.
std::optional<std::uint16_t> parse_status_code(std::string_view token) {
  if (token.starts_with('+')) token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::uint32_t code = 0;
  for (const char c : token) {
    if (c < '0' || c > '9') return std::nullopt;
    code = code * 10 + static_cast<std::uint32_t>(c - '0');
    // Tested after each digit, so code never grows beyond 655,359 and a long run of digits cannot
    // overflow it.
    if (code > 65'535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(code);
}

Result<RtspResponse> parse_lenient(std::span<const std::uint8_t> bytes) {
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const auto head_end = find_head_end(all);
  if (!head_end) return fail("RTSP response missing header terminator");
  const std::size_t header_end = head_end->head_length;
  const std::size_t terminator = head_end->terminator_length;

  // Only the head is decoded. The body is copied from the raw bytes, so header_end must stay an
  // offset into those and not into the decoded text, whose length can differ.
  const std::string header_text = korvane::common::decode_utf8_lossy(all.substr(0, header_end));
  if (header_text.empty()) return fail("RTSP response empty");
  const auto lines = split_lines(header_text);

  const std::string_view status_line = trim_unicode_whitespace(lines.front());
  if (!status_line.starts_with("RTSP/")) return fail("expected RTSP response");
  const std::size_t space = status_line.find(' ');
  const std::string_view rest =
      space == std::string_view::npos ? std::string_view{} : trim_unicode_whitespace(status_line.substr(space + 1));
  const auto tokens = split_unicode_whitespace(rest);
  const auto status = tokens.empty() ? std::nullopt : parse_status_code(tokens.front());
  if (!status) return fail("invalid RTSP status line: " + std::string(status_line));

  RtspResponse response;
  response.status = *status;
  response.status_text = std::string(rest);
  response.headers = parse_header_lines(std::span(lines).subspan(1));
  response.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(header_end + terminator), bytes.end());
  return response;
}

}  // namespace

Result<RtspResponse> parse_response(std::span<const std::uint8_t> bytes) {
  if (auto strict = parse_strict_response(bytes)) return from_strict(std::move(*strict));
  // A body shorter than its Content-Length fails the strict reading and is returned from here with
  // the bytes that are present.
  return parse_lenient(bytes);
}

}  // namespace korvane::rtsp::message
