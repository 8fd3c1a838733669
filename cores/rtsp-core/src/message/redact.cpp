#include <array>
#include <string_view>

#include "common/ascii.hpp"
#include "common/unicode_whitespace.hpp"
#include "common/utf8.hpp"
#include "message/transcript.hpp"
#include "model/sanitized_url.hpp"

namespace korvane::rtsp::message {
namespace {

using korvane::common::ascii_iequals;
using korvane::common::ascii_istarts_with;
using korvane::common::trim_unicode_whitespace;
using korvane::common::split_unicode_whitespace;

struct SecretHeader {
  std::string_view name;
  std::string_view replacement;
};

constexpr std::array<SecretHeader, 5> kSecretHeaders = {{
    {"authorization", "Authorization: <redacted>"},
    {"proxy-authorization", "Proxy-Authorization: <redacted>"},
    {"cookie", "Cookie: <redacted>"},
    {"set-cookie", "Set-Cookie: <redacted>"},
    {"x-api-key", "X-API-Key: <redacted>"},
}};

// Headers whose whole value is a URL the server chose, credentials and tokens included.
constexpr std::array<std::string_view, 3> kUrlHeaders = {"content-base", "content-location", "location"};

constexpr std::string_view kSdpControl = "a=control:";

constexpr std::array<std::string_view, 10> kMethods = {
    "OPTIONS", "DESCRIBE", "ANNOUNCE", "SETUP",         "PLAY",
    "PAUSE",   "RECORD",   "TEARDOWN", "GET_PARAMETER", "SET_PARAMETER"};

// One line cut into its text and its own line end.
struct Line {
  std::string_view content;
  std::string_view ending;
};

Line split_ending(std::string_view line) {
  if (line.size() >= 2 && line.ends_with("\r\n")) return {line.substr(0, line.size() - 2), "\r\n"};
  if (line.ends_with('\n')) return {line.substr(0, line.size() - 1), "\n"};
  return {line, ""};
}

// The line that starts at `start`, its '\n' included.
std::string_view line_at(std::string_view text, std::size_t start) {
  const std::size_t lf = text.find('\n', start);
  return text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf + 1 - start);
}

// The name of a header line: the text before its first ':', trimmed.
std::optional<std::string_view> header_name(std::string_view content) {
  const std::size_t colon = content.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return trim_unicode_whitespace(content.substr(0, colon));
}

const SecretHeader* secret_header(std::string_view content) {
  const auto name = header_name(content);
  if (!name) return nullptr;
  for (const auto& secret : kSecretHeaders) {
    if (ascii_iequals(*name, secret.name)) return &secret;
  }
  return nullptr;
}

bool is_one_of(std::string_view name, std::span<const std::string_view> names) {
  for (const auto candidate : names) {
    if (ascii_iequals(name, candidate)) return true;
  }
  return false;
}

bool is_folded_continuation(std::string_view line) {
  return line.starts_with(' ') || line.starts_with('\t');
}

// The value of a URL header with the URL sanitised in place; spacing stays as written.
std::string with_sanitized_value(std::string_view content) {
  const std::size_t colon = content.find(':');
  const std::string_view raw_value = content.substr(colon + 1);
  const std::string_view value = trim_unicode_whitespace(raw_value);
  const std::size_t start = colon + 1 + static_cast<std::size_t>(value.data() - raw_value.data());
  std::string out(content.substr(0, start));
  out += model::sanitize_url(value);
  out += content.substr(start + value.size());
  return out;
}

// Where the url= value starting at `from` ends: at the first ';', or at a ',' that opens
// the next stream's url= entry, or at the end of the value (trailing white space excluded).
std::size_t rtp_info_url_end(std::string_view value, std::size_t from) {
  const std::size_t semicolon = value.find(';', from);
  for (std::size_t comma = value.find(',', from); comma < semicolon; comma = value.find(',', comma + 1)) {
    if (ascii_istarts_with(trim_unicode_whitespace(value.substr(comma + 1)), "url=")) return comma;
  }
  if (semicolon != std::string_view::npos) return semicolon;
  const std::string_view trimmed = trim_unicode_whitespace(value);
  return static_cast<std::size_t>(trimmed.data() - value.data()) + trimmed.size();
}

// An RTP-Info value with every url= parameter sanitised.
std::string with_sanitized_rtp_info(std::string_view content) {
  const std::size_t colon = content.find(':');
  const std::string_view value = content.substr(colon + 1);
  std::string out(content.substr(0, colon + 1));
  std::size_t copied = 0;
  bool at_parameter_start = true;  // behind the ':', a ',' or a ';', white space skipped
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (at_parameter_start && ascii_istarts_with(value.substr(i), "url=")) {
      const std::size_t url_start = i + 4;
      const std::size_t url_end = rtp_info_url_end(value, url_start);
      out += value.substr(copied, url_start - copied);
      out += model::sanitize_url(value.substr(url_start, url_end - url_start));
      copied = url_end;
      i = url_end - 1;
      at_parameter_start = false;
      continue;
    }
    if (c == ',' || c == ';') {
      at_parameter_start = true;
    } else if (c != ' ' && c != '\t') {
      at_parameter_start = false;
    }
  }
  out += value.substr(copied);
  return out;
}

// A request line with its URL sanitised, or nothing when the line is no request line or
// its URL needs no change.
bool starts_with_a_method(std::string_view text) {
  for (const auto method : kMethods) {
    if (ascii_istarts_with(text, method)) return true;
  }
  return false;
}

std::optional<std::string> with_sanitized_request_url(std::string_view line) {
  // Most lines (body lines above all) begin with no method at all; they are let through
  // before any tokenising, so a large body costs a few comparisons per line.
  if (!starts_with_a_method(trim_unicode_whitespace(line))) return std::nullopt;
  const std::size_t kept = line.find_last_not_of("\r\n");
  const std::string_view body = kept == std::string_view::npos ? std::string_view{} : line.substr(0, kept + 1);
  const std::string_view suffix = line.substr(body.size());
  std::array<std::string_view, 3> tokens;
  if (split_unicode_whitespace(body, tokens) != tokens.size() || !tokens[2].starts_with("RTSP/") ||
      !is_one_of(tokens[0], kMethods)) {
    return std::nullopt;
  }
  const std::string sanitized = model::sanitize_url(tokens[1]);
  if (sanitized == tokens[1]) return std::nullopt;
  std::string out(tokens[0]);
  out.append(" ").append(sanitized).append(" ").append(tokens[2]).append(suffix);
  return out;
}

}  // namespace

std::string redact_transcript(std::span<const std::uint8_t> raw) {
  const std::string text = korvane::common::decode_utf8_lossy(raw);
  std::string out;
  out.reserve(text.size());
  // Lines that stay as they are are copied in runs, not one by one: a body of millions of
  // short lines costs a scan, not millions of appends.
  std::size_t unchanged_from = 0;
  std::size_t line_end = 0;
  const auto rewritten = [&](std::size_t line_start) -> std::string& {
    out.append(text, unchanged_from, line_start - unchanged_from);
    unchanged_from = line_end;
    return out;
  };
  // A secret header folded over several lines must lose all of them, not just the first.
  bool inside_secret_header = false;
  for (std::size_t line_start = 0; line_start < text.size(); line_start = line_end) {
    const std::string_view line = line_at(text, line_start);
    line_end = line_start + line.size();
    const Line parts = split_ending(line);
    if (const SecretHeader* secret = secret_header(parts.content)) {
      rewritten(line_start).append(secret->replacement).append(parts.ending);
      inside_secret_header = true;
      continue;
    }
    if (inside_secret_header && is_folded_continuation(parts.content)) {
      rewritten(line_start);
      continue;
    }
    inside_secret_header = false;

    const auto name = header_name(parts.content);
    if (name && is_one_of(*name, kUrlHeaders)) {
      rewritten(line_start).append(with_sanitized_value(parts.content)).append(parts.ending);
    } else if (name && ascii_iequals(*name, "rtp-info")) {
      rewritten(line_start).append(with_sanitized_rtp_info(parts.content)).append(parts.ending);
    } else if (parts.content.starts_with(kSdpControl)) {
      // Cameras echo the request URL, tokens included, into the SDP's control lines.
      rewritten(line_start)
          .append(kSdpControl)
          .append(model::sanitize_url(parts.content.substr(kSdpControl.size())))
          .append(parts.ending);
    } else if (auto request_line = with_sanitized_request_url(line)) {
      rewritten(line_start).append(*request_line);
    }
  }
  out.append(text, unchanged_from, text.size() - unchanged_from);
  return out;
}

}  // namespace korvane::rtsp::message
