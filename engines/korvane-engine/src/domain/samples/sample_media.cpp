/*
 * Computes the example timeline from the frame or point index and the loss flag alone, with no
 * clock and no random source. For each frame, frame_without_rows fixes kind, size and damage;
 * add_rows then reads that result to append packet rows and list their ids in the frame. The row
 * and sequence counters live in sample_access_units and pass by reference, so frames must be built
 * in rising order. The telemetry comes from a second loop that places the same loss by point
 * index.
 */
#include "domain/samples/sample_media.hpp"

#include <cstdint>
#include <string>

#include "domain/samples/sample_constants.hpp"

namespace korvane::domain::samples {
namespace {

constexpr std::uint64_t kFrames = 64;
constexpr std::uint64_t kGopFrames = 25;
constexpr std::uint32_t kTicksPerFrame = 3600;  // 90 kHz at 25 fps
constexpr std::uint64_t kTelemetryPoints = 50;
constexpr std::uint64_t kBurstPointMask = 0x40000400004;  // points 2, 22 and 42
constexpr std::uint64_t kGapPackets = 3;

// The two reference P-frames the burst hits, and the frames it smears until the next IDR.
bool in_burst(std::uint64_t t) { return t == 14 || t == 15; }
// Stops at 24 because frame 25 is an IDR (25 % 25 == 0).
bool in_cascade(std::uint64_t t) { return t >= 16 && t <= 24; }

// 40 ms is one frame at 25 fps. Frame 0 lies at 142 ms, the offset of the handshake's "First IDR"
// step, and frame 25 at 1142 ms.
double frame_offset_ms(std::uint64_t t) { return static_cast<double>(t) * 40.0 + 142.0; }

AccessUnitFrame frame_without_rows(std::uint64_t t, bool loss) {
  AccessUnitFrame frame;
  frame.index = t;
  frame.rtp_timestamp = kFirstRtpTimestamp + kTicksPerFrame * static_cast<std::uint32_t>(t);
  frame.offset_ms = frame_offset_ms(t);

  const std::uint64_t gop_position = t % kGopFrames;
  if (gop_position == 0) {
    frame.kind = FrameKind::KeyframeIdr;
    frame.total_bytes = 68400 + 4200 * (t % 3);
    frame.nal_summary = "SPS + PPS + IDR Slice (FU-A)";
  } else if (in_burst(t) || t % 3 != 2) {
    // Frame 14 would be a B-frame by its remainder (14 % 3 == 2); the in_burst test makes it a
    // P-frame whatever the loss flag, so both variants share the same frame kinds and sizes.
    frame.kind = FrameKind::PredictedP;
    frame.total_bytes = 16800 + (1217 * t) % 6200;
    frame.nal_summary = "Non-IDR P-Slice (FU-A)";
  } else {
    frame.kind = FrameKind::BidirectionalB;
    frame.total_bytes = 7400 + (733 * t) % 2600;
    frame.nal_summary = "Non-IDR B-Slice";
  }
  // Follows from the size, not from the rows stored: frame 0 has 68400 / 1360 = 50 packets but
  // only 3 rows.
  frame.packet_count = frame.total_bytes / 1360;
  frame.has_parameter_set = gop_position == 0;

  if (loss && in_burst(t)) {
    frame.local_loss = true;
    frame.fragment_incomplete = true;
    frame.gop_corrupted = true;
    frame.warnings = {"RTP sequence gap dropped 3 FU-A fragments on reference P-frame"};
  } else if (loss && in_cascade(t)) {
    frame.gop_corrupted = true;
    frame.warnings = {"Reference-frame loss cascade until next IDR recovery (#25)"};
  }
  return frame;
}

// Appends the frame's stored rows; `row_counter` and `sequence` run across the whole call.
void add_rows(AccessUnitFrame& frame, std::vector<RtpPacketRecord>& rows, std::uint64_t& row_counter,
              std::uint64_t& sequence) {
  const std::uint64_t t = frame.index;
  // 28 frames of three rows and 36 of one make 84 + 36 = 120 rows.
  const std::uint64_t row_count = t < 28 ? 3 : 1;
  for (std::uint64_t k = 0; k < row_count; ++k) {
    ++row_counter;
    RtpPacketRecord row;
    // The jump falls between a damaged frame's first and second row. Frame 14's second row follows
    // 43 rows, so it expects kFirstSequence + 43 and carries kFirstSequence + 46. Frames 14 and 15
    // together skip 6 numbers.
    if (k == 1 && frame.local_loss) {
      sequence += kGapPackets;
      row.warning = "sequence gap: expected " + std::to_string(sequence - kGapPackets) + ", got " +
                    std::to_string(sequence) + " (3 packets lost)";
    }
    const bool last = k == row_count - 1;
    row.id = "rtp-" + std::to_string(row_counter);
    row.seq_index = row_counter;
    row.offset_ms = static_cast<double>(k) * 1.4 + frame_offset_ms(t);
    row.channel = 0;
    row.track_id = "trackID=1";
    row.ssrc = kSsrc;
    row.payload_type = kPayloadType;
    row.sequence = static_cast<std::uint16_t>(sequence);
    row.rtp_timestamp = frame.rtp_timestamp;
    row.marker = last;
    row.payload_size = last ? 940 : 1380;
    // The id must be copied before the row is moved into the list.
    frame.packet_ids.push_back(row.id);
    rows.push_back(std::move(row));
    ++sequence;
  }
}

TelemetryPoint telemetry_point(std::uint64_t i, bool loss) {
  TelemetryPoint point;
  point.offset_ms = static_cast<double>(i) * 50.0;
  const bool burst = (kBurstPointMask >> i) & 1;
  // Points 12 to 15 span 600 to 750 ms, around frames 14 and 15 at 702 and 742 ms; their jitter
  // climbs from 21.0 to 28.2 ms.
  const bool excursion = loss && i >= 12 && i <= 15;
  if (burst) {
    point.bitrate_kbps = static_cast<double>(4950 + (97 * i) % 240);
    point.packet_count = 18;
  } else {
    point.bitrate_kbps = excursion ? static_cast<double>(2420 + (53 * i) % 310)
                                   : static_cast<double>(3420 + (131 * i) % 480);
    point.packet_count = 11;
  }
  if (!loss) {
    point.jitter_ms = static_cast<double>((11 * i) % 5) * 0.25 + 2.1;
  } else if (excursion) {
    point.jitter_ms = static_cast<double>(i - 12) * 2.4 + 21.0;
  } else {
    point.jitter_ms = static_cast<double>((17 * i) % 9) * 0.55 + 4.2;
  }
  // Two points of 3 give the same 6 lost packets as the row gaps.
  point.lost_packets = (loss && (i == 13 || i == 14)) ? 3 : 0;
  return point;
}

}  // namespace

SampleMedia sample_access_units(bool loss) {
  SampleMedia media;
  media.access_units.reserve(64);
  media.rtp_packets.reserve(128);
  media.telemetry.reserve(52);

  std::uint64_t row_counter = 0;
  std::uint64_t sequence = kFirstSequence;
  for (std::uint64_t t = 0; t < kFrames; ++t) {
    AccessUnitFrame frame = frame_without_rows(t, loss);
    add_rows(frame, media.rtp_packets, row_counter, sequence);
    media.access_units.push_back(std::move(frame));
  }
  for (std::uint64_t i = 0; i < kTelemetryPoints; ++i) media.telemetry.push_back(telemetry_point(i, loss));
  return media;
}

}  // namespace korvane::domain::samples
