#pragma once
// The RTSP transcript of the example sessions: the client's OPTIONS and the camera's five
// answers, with the Digest nonce already redacted.
#include <string>
#include <string_view>
#include <vector>

#include "domain/session_records.hpp"

namespace korvane::domain::samples {

// The DESCRIBE answer's SDP, twelve CR LF lines, with the parameter sets in its fmtp line.
std::string sample_sdp(std::string_view sps_b64, std::string_view pps_b64);

// "rtsp-1", "rtsp-2", "rtsp-4", "rtsp-6", "rtsp-8", "rtsp-10", in that order.
std::vector<RtspExchangeRecord> field_sample_exchange(std::string_view sps_b64, std::string_view pps_b64);

}  // namespace korvane::domain::samples
