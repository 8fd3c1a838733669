#pragma once
// The WS-Discovery Probe for ONVIF network video transmitters.
#include <string>
#include <string_view>

namespace korvane::backend::discovery {

// `message_id` is the full MessageID ("uuid:" and a version-4 UUID). Lines end with a
// single line feed, the last one with none.
std::string build_probe_message(std::string_view message_id);

}  // namespace korvane::backend::discovery
