/*
 * Turns SDP track summaries and RTSP message records into the texts, tones, colours and choices of
 * their cards. For messages, the direction decides how the rest is read: a request is labelled by
 * its first word, while a response is labelled by its first two and judged by the number found in
 * it. Absent track fields show as kMissing, so a row keeps its shape.
 */
#include "ui/wire/message_figures.hpp"

#include <cmath>
#include <vector>

#include "common/unicode_whitespace.hpp"
#include "components/section_heading/widget.hpp"

namespace korvane::ui::wire {
namespace {

// Spelled out instead of using std::isspace, which depends on the locale and is undefined for
// negative char values.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The words are views into the text, so the text must outlive them. Runs of spaces count as one
// break, and blank text gives an empty list.
std::vector<std::string_view> words(std::string_view text, std::size_t limit) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size() && out.size() < limit) {
    while (i < text.size() && is_space(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// "200" and "+200" both give 200, while "200OK", "-1", a lone "+" and "65536" give nothing.
std::optional<std::uint16_t> decimal_word(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + std::uint32_t(c - '0');
    // Checked after every digit, so the value stays small enough that the next multiplication
    // cannot overflow, however long the word is.
    if (value > 65535) return std::nullopt;
  }
  return std::uint16_t(value);
}

template <typename T>
std::string or_missing(const std::optional<T>& value) {
  return value ? std::to_string(*value) : std::string(kMissing);
}

}  // namespace

std::string media_badge_text(std::string_view media) { return orvex::section_heading::upper_case(media); }

orvex::Tone media_tone(std::string_view media) { return media == "video" ? orvex::Tone::accent : orvex::Tone::neutral; }

// A track with payload type 96 and no clock rate reads "H264 · PT 96 · — Hz" when its codec is
// "H264".
std::string sdp_header_text(const domain::SdpTrackSummary& track) {
  const std::optional<unsigned> payload_type =
      track.payload_type ? std::optional<unsigned>(*track.payload_type) : std::nullopt;
  return track.codec + " \u00b7 PT " + or_missing(payload_type) + " \u00b7 " + or_missing(track.clock_rate) + " Hz";
}

std::string sdp_control_text(const domain::SdpTrackSummary& track) {
  return "control: " + track.control.value_or(std::string(kMissing));
}

std::optional<std::string> sdp_profile_text(const domain::SdpTrackSummary& track) {
  // Without a profile level the packetization mode is not shown either.
  if (!track.profile_level_id) return std::nullopt;
  return "profile-level-id=" + *track.profile_level_id + " \u00b7 pkt-mode=" +
         track.packetization_mode.value_or(std::string(kMissing));
}

bool is_request(std::string_view direction) { return direction.size() >= 6 && direction.starts_with("client"); }

std::string_view message_arrow(bool request) { return request ? "\u2192" : "\u2190"; }

std::string message_label(const domain::RtspExchangeRecord& message) {
  if (is_request(message.direction)) {
    const auto first = words(message.method_or_status, 1);
    return first.empty() ? std::string() : std::string(first.front());
  }
  const auto first_two = words(message.method_or_status, 2);
  std::string label;
  for (const std::string_view word : first_two) {
    if (!label.empty()) label += ' ';
    label += word;
  }
  if (message.related_method) label += " \u00b7 " + *message.related_method;
  return label;
}

// In "RTSP/1.0 200 OK" the first word fails on its letters, and 200 is returned.
std::optional<std::uint16_t> status_number(std::string_view method_or_status) {
  for (const std::string_view word : words(method_or_status, SIZE_MAX)) {
    if (const auto number = decimal_word(word)) return number;
  }
  return std::nullopt;
}

MessageKind message_kind(const domain::RtspExchangeRecord& message) {
  if (is_request(message.direction)) return MessageKind::Request;
  const auto status = status_number(message.method_or_status);
  // A response without a readable number counts as a success, as does anything below 400.
  return status && *status >= 400 ? MessageKind::Failure : MessageKind::Success;
}

orvex::Color message_color(MessageKind kind, const orvex::Theme& theme, const kit::PagePalette& palette) {
  switch (kind) {
    case MessageKind::Request: return theme.accent_strong;
    case MessageKind::Failure: return palette.red;
    case MessageKind::Success: return palette.green;
  }
  // Reached only by a value outside the enumerators.
  return palette.green;
}

// Halves round away from zero, so 12.5 shows as "+13ms".
std::string message_offset_text(double offset_ms) { return "+" + std::to_string(std::llround(offset_ms)) + "ms"; }

const domain::RtspExchangeRecord* shown_message(std::span<const domain::RtspExchangeRecord> messages,
                                                const std::optional<std::string>& selected_id) {
  if (messages.empty()) return nullptr;
  // An id that matches no message falls through to the first one. The pointer returned refers into
  // the caller's messages and lasts only as long as they do.
  if (selected_id) {
    for (const auto& message : messages) {
      if (message.id == *selected_id) return &message;
    }
  }
  return &messages.front();
}

bool reprobe_enabled(bool probe_running, std::string_view url) {
  return !probe_running && !common::trim_unicode_whitespace(url).empty();
}

}  // namespace korvane::ui::wire
