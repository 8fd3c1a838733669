/*
 * Answers small questions about a raw RTSP message: a word of its first line, one header's value,
 * where its head ends. A separate helper turns a file name into a slug. The word and header
 * readers decode the bytes leniently into a local string and cut views from it, so they return
 * copies that outlive it. No state is kept between calls.
 */
#include "backend/replay/rtsp_text.hpp"

#include <algorithm>
#include <vector>

#include "common/ascii.hpp"
#include "common/utf8.hpp"
#include "message/header_list.hpp"

namespace korvane::backend::replay {

namespace {

std::string_view first_line(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// A run of whitespace separates once, so no word is empty. The words are views into `line` and
// last only as long as its text.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && common::is_ascii_whitespace(line[at])) ++at;
    const std::size_t start = at;
    while (at < line.size() && !common::is_ascii_whitespace(line[at])) ++at;
    if (at > start) out.push_back(line.substr(start, at - start));
  }
  return out;
}

std::optional<std::string> first_line_word(ByteSpan message, std::size_t index) {
  // Only the first line matters: decode just that much.
  const auto newline = std::find(message.begin(), message.end(), std::uint8_t{'\n'});
  const std::string text = common::decode_utf8_lossy(message.first(static_cast<std::size_t>(newline - message.begin())));
  const auto line_words = words(first_line(text));
  // A first line of just "OPTIONS" has a method at index 0 but no target at index 1.
  if (line_words.size() <= index) return std::nullopt;
  return std::string(line_words[index]);
}

}  // namespace

// The first matching line wins, and names compare without regard to case. A header present with no
// value gives an empty string, not nullopt.
std::optional<std::string> message_header_value(ByteSpan message, std::string_view name) {
  const std::string text = common::decode_utf8_lossy(message);
  std::string_view rest = text;
  for (;;) {
    const auto newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      if (common::ascii_iequals(common::trim_ascii_whitespace(line.substr(0, colon)), name)) {
        return std::string(common::trim_ascii_whitespace(line.substr(colon + 1)));
      }
    }
    if (newline == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(newline + 1);
  }
}

std::optional<std::string> request_target(ByteSpan message) { return first_line_word(message, 1); }

std::optional<std::string> request_method(ByteSpan message) { return first_line_word(message, 0); }

// "Cam 01.pcap" becomes "cam-01-pcap". Inner dashes are not merged, so two spaces give "--".
std::string session_slug(std::string_view file_name) {
  std::string slug;
  for (std::size_t i = 0; i < file_name.size();) {
    const auto byte = static_cast<unsigned char>(file_name[i]);
    if (byte < 0x80) {
      const char c = static_cast<char>(byte);
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      slug += letter ? common::ascii_lower(c) : (c >= '0' && c <= '9') ? c : '-';
      ++i;
      continue;
    }
    // One "-" per character, whatever its length in bytes.
    std::size_t length = 1;
    if ((byte & 0xE0) == 0xC0) length = 2;
    else if ((byte & 0xF0) == 0xE0) length = 3;
    else if ((byte & 0xF8) == 0xF0) length = 4;
    slug += '-';
    // A sequence cut short at the end may carry `i` past the size, which just ends the loop.
    i += length;
  }
  const auto first = slug.find_first_not_of('-');
  if (first == std::string::npos) return {};
  return slug.substr(first, slug.find_last_not_of('-') - first + 1);
}

std::optional<std::size_t> head_end(ByteSpan bytes) {
  // The same rule as the live framing, so a capture and a probe cut a message alike.
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const auto end = rtsp::message::find_head_end(view);
  if (!end) return std::nullopt;
  // Counting the terminator makes this the offset of the first body byte.
  return end->head_length + end->terminator_length;
}

}  // namespace korvane::backend::replay
