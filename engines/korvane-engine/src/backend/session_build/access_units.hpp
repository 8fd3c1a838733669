#pragma once
// Turns the media units grouped by RTP timestamp into the session's access units, and derives
// the GOP, keyframe and frame-rate figures from them.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "backend/session_build/session_builder.hpp"
#include "domain/session_records.hpp"

namespace korvane::backend::session_build {

struct FrameFigures {
  std::uint64_t keyframe_count = 0;
  std::optional<std::uint64_t> gop_frames;
  std::optional<double> gop_ms;
  std::optional<double> fps_estimate;
  std::uint64_t corrupted_frames = 0;
  std::uint64_t total_frames = 0;
};

struct AccessUnits {
  std::vector<domain::AccessUnitFrame> frames;
  FrameFigures figures;
};

// `groups` is keyed by extended RTP timestamp, the same keys as `frame_table`.
AccessUnits assemble_access_units(const std::map<std::int64_t, FrameGroup>& groups,
                                  const std::vector<domain::RtpPacketRecord>& rtp_rows,
                                  const std::map<std::int64_t, FrameEntry>& frame_table);

}  // namespace korvane::backend::session_build
