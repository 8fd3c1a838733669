#include "backend/session_build/access_units.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "backend/session_build/builder_text.hpp"
#include "common/ascii.hpp"

namespace korvane::backend::session_build {

namespace {

using domain::AccessUnitFrame;
using domain::FrameKind;

constexpr std::size_t kSummaryLabels = 4;
constexpr std::uint64_t kFallbackFrameBytes = 1200;
constexpr double kFallbackFrameSpacingMs = 40.0;
constexpr double kVideoTicksPerMs = 90.0;
constexpr double kVideoTicksPerSecond = 90'000.0;

bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

// A forward sequence gap becomes a hole only when its packets have not come within this many
// later packets of the same stream: packets swapped on the way are late, not lost.
constexpr std::uint64_t kReorderWindow = 32;

// The first missing number and the count of a gap warning ("sequence gap: expected E, got G,
// missing M"); none for any other text.
std::optional<std::pair<std::uint16_t, std::uint64_t>> reported_gap(std::string_view warning) {
  constexpr std::string_view kExpected = "sequence gap: expected ";
  constexpr std::string_view kMissing = ", missing ";
  if (!warning.starts_with(kExpected)) return std::nullopt;
  const auto expected = parse_decimal_u16(warning.substr(kExpected.size(), warning.find(',') - kExpected.size()));
  const auto missing_at = warning.find(kMissing);
  if (!expected || missing_at == std::string_view::npos) return std::nullopt;
  std::uint64_t missing = 0;
  for (const char c : warning.substr(missing_at + kMissing.size())) {
    if (c < '0' || c > '9' || missing > 65'535) return std::nullopt;
    missing = missing * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return std::pair{*expected, missing};
}

struct OpenGap {
  const std::string* row_id;
  std::vector<std::uint16_t> missing;
  std::uint64_t closes_after;  // the stream's packet count at which the wait ends
};

struct StreamGaps {
  std::uint64_t packets = 0;
  std::vector<OpenGap> open;
};

// The rows after which packets were really lost. Duplicates, late packets and restarts are
// data that arrived; a gap marks its row only when the missing packets stay away for the
// reorder window, or when the capture ends first.
std::unordered_set<std::string> loss_markers(const std::vector<domain::RtpPacketRecord>& rows) {
  std::unordered_set<std::string> markers;
  std::unordered_map<std::uint32_t, StreamGaps> streams;
  for (const auto& row : rows) {
    StreamGaps& stream = streams[row.ssrc];
    stream.packets += 1;
    std::erase_if(stream.open, [&](OpenGap& gap) {
      std::erase(gap.missing, row.sequence);
      if (gap.missing.empty()) return true;
      if (stream.packets <= gap.closes_after) return false;
      markers.insert(*gap.row_id);
      return true;
    });
    if (!row.warning) continue;
    if (const auto gap = reported_gap(*row.warning)) {
      if (gap->second > kReorderWindow) {
        markers.insert(row.id);
        continue;
      }
      OpenGap open{&row.id, {}, stream.packets + kReorderWindow};
      for (std::uint64_t i = 0; i < gap->second; ++i) open.missing.push_back(static_cast<std::uint16_t>(gap->first + i));
      if (!open.missing.empty()) stream.open.push_back(std::move(open));
    } else if (contains(*row.warning, "gap") || contains(*row.warning, "lost")) {
      markers.insert(row.id);
    }
  }
  for (const auto& [ssrc, stream] : streams) {
    for (const auto& gap : stream.open) markers.insert(*gap.row_id);
  }
  return markers;
}

struct Corruption {
  bool carried = false;
};

// Units that show their own unit lost packets: the packet they name came after the loss.
bool shows_loss(const media::MediaUnit& unit) {
  return unit.kind == media::UnitKind::FragmentGap || unit.kind == media::UnitKind::MissingFragmentStart ||
         unit.kind == media::UnitKind::IncompleteFragment;
}

// The ids of the packets that cut a fragmented unit short: the first packet after a unit's
// lost end, which begins a unit of its own.
std::unordered_set<std::string> cutting_packets(const std::map<std::int64_t, FrameGroup>& groups) {
  std::unordered_set<std::string> ids;
  for (const auto& [key, group] : groups) {
    for (const auto& kept : group.units) {
      if (kept.unit.kind == media::UnitKind::IncompleteFragment && !kept.packet_id.empty()) ids.insert(kept.packet_id);
    }
  }
  return ids;
}

// A frame lost packets when one of its units names a packet after which packets were lost: a
// fragment after a gap, one without its start, a unit whose end never came. A packet that cut
// an earlier unit short is whole itself; the loss before it is that unit's, not its own frame's.
bool frame_lost_packets(const FrameGroup& group, const std::unordered_set<std::string>& markers,
                        const std::unordered_set<std::string>& cutting) {
  return std::any_of(group.units.begin(), group.units.end(), [&](const KeptUnit& kept) {
    if (kept.packet_id.empty() || !markers.contains(kept.packet_id)) return false;
    return shows_loss(kept.unit) || !cutting.contains(kept.packet_id);
  });
}

AccessUnitFrame build_frame(std::uint64_t index, std::int64_t key, const FrameGroup& group,
                            const std::unordered_set<std::string>& markers, const std::unordered_set<std::string>& cutting,
                            const std::map<std::int64_t, FrameEntry>& frame_table, Corruption& corruption) {
  AccessUnitFrame frame;
  frame.index = index;
  frame.rtp_timestamp = group.rtp_timestamp;

  std::string test_text;
  bool keyframe = false;
  bool bidirectional = false;
  for (std::size_t i = 0; i < group.units.size(); ++i) {
    const media::MediaUnit& unit = group.units[i].unit;
    const std::string& packet_id = group.units[i].packet_id;
    const std::string_view label = unit.label();
    if (i > 0) test_text += ' ';
    test_text += common::ascii_lowercase(label);
    keyframe = keyframe || is_keyframe_label(label);
    bidirectional = bidirectional || unit.slice_type == 'B';
    if (!packet_id.empty()) frame.packet_ids.push_back(packet_id);
    if (i < kSummaryLabels) {
      if (i > 0) frame.nal_summary += " + ";
      frame.nal_summary += label;
    }
    if (const auto detail = unit.detail()) {
      frame.fragment_incomplete = frame.fragment_incomplete || contains(*detail, "FU");
      frame.warnings.emplace_back(*detail);
    }
  }
  frame.has_parameter_set = contains(test_text, "vps") || contains(test_text, "sps") || contains(test_text, "pps");
  if (keyframe) {
    frame.kind = FrameKind::KeyframeIdr;
  } else if (!frame.has_parameter_set || contains(test_text, "non-idr") || contains(test_text, "trail")) {
    frame.kind = bidirectional ? FrameKind::BidirectionalB : FrameKind::PredictedP;
  } else {
    frame.kind = FrameKind::ParameterSet;
  }

  if (!markers.empty()) frame.local_loss = frame_lost_packets(group, markers, cutting);
  bool state = false;
  if (keyframe) {
    state = frame.local_loss;
  } else {
    state = corruption.carried;
    if (state) frame.warnings.emplace_back("Corrupted due to prior reference-frame packet loss");
    if (frame.local_loss && !bidirectional) state = true;
  }
  if (frame.local_loss) frame.warnings.emplace_back("RTP sequence gap on this frame");
  frame.gop_corrupted = state;
  corruption.carried = state;

  if (const auto entry = frame_table.find(key); entry != frame_table.end()) {
    frame.total_bytes = entry->second.payload_bytes;
    frame.packet_count = entry->second.packets;
    frame.offset_ms = entry->second.first_offset_ms;
  } else {
    frame.total_bytes = kFallbackFrameBytes;
    frame.packet_count = std::max<std::uint64_t>(frame.packet_ids.size(), 1);
    frame.offset_ms = static_cast<double>(index) * kFallbackFrameSpacingMs;
  }
  return frame;
}

// `frames` distinct timestamps spanning `ticks` of the 90 kHz clock.
std::optional<double> frame_rate_estimate(std::size_t frames, std::int64_t ticks) {
  if (frames < 4) return std::nullopt;
  const double span_s = static_cast<double>(ticks) / kVideoTicksPerSecond;
  if (!(span_s > 0.1)) return std::nullopt;
  const double rate = std::clamp(static_cast<double>(frames - 1) / span_s, 1.0, 240.0);
  return std::round(rate * 10.0) / 10.0;
}

// From the timestamps of every video packet whose RTP header the capture holds when they tell
// more frames than were depacketized: a capture that cut the payloads still tells the rate.
std::optional<double> frame_rate_estimate(const std::vector<AccessUnitFrame>& frames,
                                          const std::map<std::int64_t, FrameEntry>& frame_table) {
  if (!frame_table.empty() && frame_table.size() >= frames.size()) {
    return frame_rate_estimate(frame_table.size(), frame_table.rbegin()->first - frame_table.begin()->first);
  }
  if (frames.empty()) return std::nullopt;
  const std::uint32_t ticks = frames.back().rtp_timestamp - frames.front().rtp_timestamp;
  return frame_rate_estimate(frames.size(), ticks);
}

}  // namespace

AccessUnits assemble_access_units(const std::map<std::int64_t, FrameGroup>& groups,
                                  const std::vector<domain::RtpPacketRecord>& rtp_rows,
                                  const std::map<std::int64_t, FrameEntry>& frame_table) {
  AccessUnits result;
  const auto markers = loss_markers(rtp_rows);
  const auto cutting = cutting_packets(groups);
  Corruption corruption;
  for (const auto& [key, group] : groups) {
    if (result.frames.size() >= kMaxAccessUnits) break;
    result.frames.push_back(build_frame(result.frames.size(), key, group, markers, cutting, frame_table, corruption));
  }

  FrameFigures& figures = result.figures;
  std::vector<std::size_t> keyframes;
  for (const auto& frame : result.frames) {
    if (frame.kind == FrameKind::KeyframeIdr) keyframes.push_back(frame.index);
    if (frame.local_loss || frame.gop_corrupted) ++figures.corrupted_frames;
  }
  figures.keyframe_count = keyframes.size();
  if (keyframes.size() >= 2) {
    figures.gop_frames = keyframes[1] - keyframes[0];
    const std::uint32_t ticks = result.frames[keyframes[1]].rtp_timestamp - result.frames[keyframes[0]].rtp_timestamp;
    if (ticks != 0) figures.gop_ms = static_cast<double>(ticks) / kVideoTicksPerMs;
  }
  figures.fps_estimate = frame_rate_estimate(result.frames, frame_table);
  figures.total_frames = result.frames.size();
  return result;
}

}  // namespace korvane::backend::session_build
