/*
 * Takes credentials out of a session before it is exported. redacted_session copies the session
 * and rewrites the copy's source URL, track controls, handshake texts and messages, leaving the
 * caller's session untouched. URLs go through the sanitiser and free text through the transcript
 * redaction, while headers are handled by name.
 */
#include "backend/export/redaction.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "common/ascii.hpp"
#include "message/transcript.hpp"
#include "model/sanitized_url.hpp"

namespace korvane::backend::exports {
namespace {

// The headers whose value is a credential, a cookie or a key: never shown.
constexpr std::array<std::string_view, 5> kSecretHeaders = {"authorization", "proxy-authorization", "cookie",
                                                            "set-cookie", "x-api-key"};
// The headers whose whole value is a URL.
constexpr std::array<std::string_view, 3> kUrlHeaders = {"content-base", "content-location", "location"};

// Names match without regard to letter case or surrounding whitespace, so " Cookie " still counts
// as "cookie". The candidates have to be written without padding.
bool is_one_of(std::string_view name, std::span<const std::string_view> names) {
  for (const auto candidate : names) {
    if (common::ascii_iequals(common::trim_ascii_whitespace(name), candidate)) return true;
  }
  return false;
}

std::string redacted_text(std::string_view text) {
  return rtsp::message::redact_transcript(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void redact_optional_url(std::optional<std::string>& url) {
  // A missing URL stays missing rather than becoming an empty string.
  if (url) url = redacted_url(*url);
}

void redact_message(domain::RtspExchangeRecord& message) {
  message.method_or_status = redacted_text(message.method_or_status);
  message.raw_redacted = redacted_text(message.raw_redacted);
  for (auto& [name, value] : message.headers) {
    // The name decides the treatment: "Authorization" loses its whole value, "Location" keeps a
    // sanitised URL, and a header in none of these groups keeps its value as it was.
    if (is_one_of(name, kSecretHeaders)) {
      value = "<redacted>";
    } else if (is_one_of(name, kUrlHeaders)) {
      value = redacted_url(value);
    } else if (common::ascii_iequals(common::trim_ascii_whitespace(name), "rtp-info")) {
      // The transcript redaction knows where the url= parameters of RTP-Info end.
      const std::string line = redacted_text("RTP-Info:" + value);
      // Removes the header name that was added for the redaction. The first colon is the one after
      // the name, so the colons inside the URLs stay.
      value = line.substr(line.find(':') + 1);
    }
  }
}

void redact_step(domain::HandshakeStep& step) {
  // A replayed capture's steps repeat the message's first line.
  step.summary = redacted_text(step.summary);
  step.detail = redacted_text(step.detail);
}

}  // namespace

std::string redacted_url(std::string_view url) { return rtsp::model::sanitize_url(url); }

std::string redacted_display_target(const domain::StreamSession& session) {
  // Only a live RTSP source has a URL as its target; running a file name through the URL sanitiser
  // could change it.
  if (std::holds_alternative<domain::ProbeSource::LiveRtsp>(session.source.value)) {
    return redacted_url(session.display_target());
  }
  return session.display_target();
}

domain::StreamSession redacted_session(const domain::StreamSession& session) {
  domain::StreamSession copy = session;
  // The pointer is taken from the copy, so the write below does not reach the stored session.
  if (auto* live = std::get_if<domain::ProbeSource::LiveRtsp>(&copy.source.value)) {
    live->sanitized_url = redacted_url(live->sanitized_url);
  }
  for (auto& track : copy.sdp_tracks) {
    redact_optional_url(track.control);
    redact_optional_url(track.resolved_control);
  }
  for (auto& step : copy.handshake) redact_step(step);
  for (auto& message : copy.messages) redact_message(message);
  return copy;
}

}  // namespace korvane::backend::exports
