#pragma once
// The media half of the example sessions: a 64-frame H.264 timeline, the RTP rows that
// carry it and a telemetry series, optionally with a burst loss that cascades to the next IDR.
#include <vector>

#include "domain/session_records.hpp"

namespace korvane::domain::samples {

struct SampleMedia {
  std::vector<AccessUnitFrame> access_units;  // 64, in frame order
  std::vector<RtpPacketRecord> rtp_packets;   // 120, in capture order
  std::vector<TelemetryPoint> telemetry;      // 50, in time order

  bool operator==(const SampleMedia&) const = default;
};

// Fixed rules only, so two calls with the same flag give identical lists.
SampleMedia sample_access_units(bool loss);

}  // namespace korvane::domain::samples
