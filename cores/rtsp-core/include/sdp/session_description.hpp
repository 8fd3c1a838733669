#pragma once
// A session description (RFC 8866) read down to what track analysis needs: the session's
// attribute lines and the media sections in order, each with its media type, format list and
// attribute lines.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace korvane::rtsp::sdp {

struct SdpAttribute {
  std::string name;
  // Absent for a property attribute ("a=recvonly"); present, maybe empty, after a ':'.
  std::optional<std::string> value;
};

struct SdpMediaSection {
  std::string media;
  // The fields after the protocol, as one text.
  std::string formats;
  std::vector<SdpAttribute> attributes;
};

struct SessionDescription {
  // The attribute lines before the first media section.
  std::vector<SdpAttribute> session_attributes;
  std::vector<SdpMediaSection> media_sections;
};

// Checks the whole body; the error is a one-line description of the first problem, with
// lines counted from 1. Lines end in CRLF or LF; empty lines are passed over. Free-text
// values are decoded as lossy UTF-8; structural fields must be valid UTF-8.
Result<SessionDescription> parse_session_description(std::string_view body);

}  // namespace korvane::rtsp::sdp
