/*
 * Parses the start of a byte buffer as one complete RTSP response and gives nothing as soon as a
 * check fails. The header block is cut into CR LF lines and checked as UTF-8; then the status line
 * fills status and reason, folded lines are joined to their fields, and fields of equal name are
 * merged. Content-Length is read last, from the merged headers, and decides how many bytes from
 * block_end on form the body.
 */
#include "message/strict_response.hpp"

#include <limits>
#include <map>
#include <string_view>

#include "common/ascii.hpp"
#include "common/utf8.hpp"

namespace korvane::rtsp::message {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Control characters other than horizontal tab are not TEXT.
constexpr bool is_text(char c) {
  // Read as unsigned so that UTF-8 bytes from 0x80 up count as text; as negative signed values
  // they would fail the range test.
  const auto b = static_cast<unsigned char>(c);
  return b == '\t' || (b >= 0x20 && b != 0x7F);
}

constexpr bool is_token_char(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b <= 0x20 || b >= 0x7F) return false;
  return std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

bool all_text(std::string_view s) {
  for (const char c : s) {
    if (!is_text(c)) return false;
  }
  return true;
}

std::string_view trim_lws(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The lines of the header block up to the empty line, or nothing if a line does not end
// in CR LF or the block is incomplete. `block_end` is set behind the empty line.
std::optional<std::vector<std::string_view>> crlf_lines(std::string_view bytes, std::size_t& block_end) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t lf = bytes.find('\n', pos);
    if (lf == std::string_view::npos) return std::nullopt;
    // The first test refuses a bare LF and also keeps lf - 1 inside the buffer when the LF is its
    // very first byte.
    if (lf == pos || bytes[lf - 1] != '\r') return std::nullopt;
    const std::string_view line = bytes.substr(pos, lf - 1 - pos);
    if (line.find('\r') != std::string_view::npos) return std::nullopt;
    pos = lf + 1;
    if (line.empty()) {
      block_end = pos;
      return lines;
    }
    lines.push_back(line);
  }
}

// "RTSP/" 1*DIGIT "." 1*DIGIT SP 3DIGIT SP Reason-Phrase
bool parse_status_line(std::string_view line, StrictResponse& out) {
  if (!line.starts_with("RTSP/")) return false;
  std::size_t pos = 5;
  const auto digits = [&] {
    const std::size_t start = pos;
    while (pos < line.size() && is_digit(line[pos])) ++pos;
    return pos > start;
  };
  // The dot is stepped over only after the bounds test. For "RTSP/1.0 200 OK", pos moves from 5 to
  // 6, 7 and 8, the space before the code.
  if (!digits() || pos >= line.size() || line[pos++] != '.' || !digits()) return false;
  // At least a space, three digits and a space must follow: an empty reason passes as long as its
  // space is there, while "RTSP/1.0 200" is refused.
  if (line.size() < pos + 5 || line[pos] != ' ' || line[pos + 4] != ' ') return false;
  const std::string_view code = line.substr(pos + 1, 3);
  if (!is_digit(code[0]) || !is_digit(code[1]) || !is_digit(code[2]) || code[0] == '0') return false;
  const std::string_view reason = line.substr(pos + 5);
  if (!all_text(reason)) return false;
  out.status = static_cast<std::uint16_t>((code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0'));
  out.reason = std::string(reason);
  return true;
}

struct MergedHeader {
  std::string name;
  std::string value;
};

std::optional<std::uint64_t> parse_content_length(std::string_view value) {
  if (value.empty()) return std::nullopt;
  std::uint64_t length = 0;
  for (const char c : value) {
    if (!is_digit(c)) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, because a value wrapped past 64 bits would pass for a small
    // length.
    if (length > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    length = length * 10 + digit;
  }
  return length;
}

}  // namespace

std::optional<StrictResponse> parse_strict_response(std::span<const std::uint8_t> bytes) {
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t block_end = 0;
  const auto lines = crlf_lines(all, block_end);
  if (!lines || lines->empty()) return std::nullopt;
  // The body may hold any bytes, so the check stops at the end of the header block.
  if (!korvane::common::is_valid_utf8(all.substr(0, block_end))) return std::nullopt;

  StrictResponse response;
  if (!parse_status_line(lines->front(), response)) return std::nullopt;

  // Unfolded header fields in order of arrival.
  std::vector<MergedHeader> fields;
  for (std::size_t i = 1; i < lines->size(); ++i) {
    const std::string_view line = (*lines)[i];
    if (!all_text(line)) return std::nullopt;
    // front() needs a non-empty line, which crlf_lines ensures by stopping at the first empty one.
    if (line.front() == ' ' || line.front() == '\t') {
      // A continuation right behind the status line has no field to belong to.
      if (fields.empty()) return std::nullopt;
      const std::string_view more = trim_lws(line);
      if (!more.empty()) {
        std::string& value = fields.back().value;
        // The line break and its indentation shrink to one space: "a" followed by "  b" gives "a
        // b". An empty value gets no leading space.
        value.append(value.empty() ? "" : " ").append(more);
      }
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    const std::string_view name = line.substr(0, colon);
    for (const char c : name) {
      if (!is_token_char(c)) return std::nullopt;
    }
    fields.push_back({std::string(name), std::string(trim_lws(line.substr(colon + 1)))});
  }

  std::map<std::string, MergedHeader> by_name;
  for (auto& field : fields) {
    // The lower-case key lets "CSeq" and "cseq" meet in one entry, and its order in the map
    // becomes the order of the header list.
    auto [it, inserted] = by_name.try_emplace(korvane::common::ascii_lowercase(field.name), field);
    if (!inserted) it->second.value.append(", ").append(field.value);
  }
  for (auto& [key, header] : by_name) {
    response.headers.emplace_back(std::move(header.name), std::move(header.value));
  }

  // Without a Content-Length header the body is empty, whatever follows the block.
  std::uint64_t body_length = 0;
  if (const auto declared = header_value(response.headers, "Content-Length")) {
    const auto parsed = parse_content_length(*declared);
    // Repeated Content-Length headers arrive here merged, as in "5, 5", and the comma makes them
    // fail even when they agree.
    if (!parsed) return std::nullopt;
    body_length = *parsed;
  }
  // Subtracting cannot wrap, since block_end lies within the buffer, whereas adding body_length to
  // block_end could. Passing this test also means the cast to size_t loses nothing.
  if (body_length > bytes.size() - block_end) return std::nullopt;
  const auto body = bytes.subspan(block_end, static_cast<std::size_t>(body_length));
  response.body.assign(body.begin(), body.end());
  return response;
}

}  // namespace korvane::rtsp::message
