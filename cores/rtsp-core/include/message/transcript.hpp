#pragma once
// The transcript record of one RTSP message sent or received. Every field comes from the
// redacted text, never from the raw bytes, so no credential, cookie, key or secret URL
// parameter can reach the record.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.hpp"
#include "message/header_list.hpp"

namespace korvane::rtsp::message {

struct RtspMessageSummary {
  std::string id;
  std::string captured_at;       // UTC, three fraction digits and "Z"
  std::string direction;         // "client -> server" or "server -> client"
  std::string method_or_status;  // "DESCRIBE", or "200 OK"
  HeaderList headers;            // in message order, duplicates kept
  std::string raw_redacted;
  std::vector<std::string> warnings;
  std::optional<std::string> related_method;
  std::optional<std::string> cseq;
  std::optional<std::string> session;  // whole, a timeout parameter included
  std::optional<std::string> transport;
  std::optional<std::string> content_type;
  std::uint64_t body_length = 0;  // bytes of the redacted text behind the blank line

  friend bool operator==(const RtspMessageSummary&, const RtspMessageSummary&) = default;
};

// The display-safe text of one message, body included. Lines of the Authorization,
// Proxy-Authorization, Cookie, Set-Cookie and X-API-Key headers (names in any case, with
// or without white space around them) become the header's name and "<redacted>", and their
// folded continuation lines are dropped; the URLs of request lines and of the
// Content-Base, Content-Location, Location and RTP-Info headers are sanitised. Never fails.
std::string redact_transcript(std::span<const std::uint8_t> raw);

// The record of one message. A missing CSeq, or one that differs byte for byte from
// `expected_cseq`, becomes a warning. Never fails.
RtspMessageSummary build_exchange_record(std::string id, std::string_view direction,
                                         std::span<const std::uint8_t> raw,
                                         std::optional<std::string> related_method,
                                         std::optional<std::string> expected_cseq,
                                         const korvane::common::Clock& clock = {});

// The record of a message that answers no request of ours, such as one read from a capture.
RtspMessageSummary build_exchange_record_unpaired(std::string id, std::string_view direction,
                                                  std::span<const std::uint8_t> raw,
                                                  std::optional<std::string> related_method,
                                                  const korvane::common::Clock& clock = {});

}  // namespace korvane::rtsp::message
