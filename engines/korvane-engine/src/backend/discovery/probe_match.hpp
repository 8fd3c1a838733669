#pragma once
// The WS-Discovery messages: the Probe for ONVIF network video transmitters that the scan
// sends, and the answers (ProbeMatches), read by plain substring rules: the datagram is never
// parsed as XML, so nothing in it is expanded or followed.
#include <optional>
#include <string>
#include <string_view>

#include "backend/discovery/discovered_camera.hpp"

namespace korvane::backend::discovery {

// `message_id` is the full MessageID ("uuid:" and a version-4 UUID). Lines end with a
// single line feed, the last one with none.
std::string build_probe_message(std::string_view message_id);

// The trimmed text of the first element whose start tag is exactly `local_name` (with any
// namespace prefix or none) followed by '>', up to the next "</"; nothing when it is
// missing or empty. A start tag with attributes does not match.
std::optional<std::string> element_text(std::string_view xml, std::string_view local_name);

// "%20" and '_' become blanks, "%2F"/"%2f" slashes; nothing else is decoded.
std::string decode_scope_value(std::string_view value);

// Nothing when the text is not a discovery answer. `sender` is the datagram's source
// address, and it is the camera's host whatever XAddrs says.
std::optional<DiscoveredCamera> parse_probe_match(std::string_view text, std::string_view sender);

}  // namespace korvane::backend::discovery
