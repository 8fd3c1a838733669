// The end of a builder's life: the collected records move into the session, the derived
// series and figures are computed, and the diagnosis completes the findings.
#include <algorithm>
#include <limits>
#include <utility>

#include "backend/session_build/access_units.hpp"
#include "backend/session_build/builder_text.hpp"
#include "backend/session_build/reserve_bound.hpp"
#include "backend/session_build/session_builder.hpp"
#include "common/ascii.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/metadata_keys.hpp"

namespace korvane::backend::session_build {

namespace {

constexpr double kKilo = 1000.0;

std::vector<domain::TelemetryPoint> telemetry_series(const std::map<std::uint64_t, TelemetryBucket>& buckets) {
  std::vector<domain::TelemetryPoint> series;
  if (buckets.empty()) return series;
  const std::uint64_t first = buckets.begin()->first;
  const std::uint64_t last = std::prev(buckets.end())->first;
  constexpr std::uint64_t kSpan = kMaxTelemetryPoints - 1;
  const std::uint64_t end = first > std::numeric_limits<std::uint64_t>::max() - kSpan ? last
                                                                                       : std::min(last, first + kSpan);
  for (std::uint64_t number = first;; ++number) {
    domain::TelemetryPoint point;
    point.offset_ms = static_cast<double>(number) * static_cast<double>(kTelemetryBucketMs);
    if (const auto bucket = buckets.find(number); bucket != buckets.end()) {
      point.bitrate_kbps = static_cast<double>(bucket->second.payload_bytes) * 8.0 / 100.0;
      point.jitter_ms = finite_or(bucket->second.jitter_ms, 0.0);
      point.lost_packets = bucket->second.lost_packets;
      point.packet_count = bucket->second.packets;
    }
    series.push_back(point);
    if (number == end) break;
  }
  return series;
}

domain::RtpStreamMetrics stream_metrics(const media::RtpStreamStats& stats, double telemetry_peak,
                                        const std::map<std::uint32_t, std::uint64_t>& local_drops) {
  domain::RtpStreamMetrics metrics;
  metrics.stream_id = stats.stream_id;
  metrics.track_id = stats.track_id;
  metrics.ssrc = stats.ssrc;
  metrics.payload_type = stats.payload_type;
  metrics.packet_count = stats.packet_count;
  const auto dropped_here = stats.ssrc ? local_drops.find(*stats.ssrc) : local_drops.end();
  const std::uint64_t local = dropped_here == local_drops.end() ? 0 : dropped_here->second;
  metrics.lost_packets = stats.lost_packets - std::min(stats.lost_packets, local);
  metrics.duplicated_packets = stats.duplicated_packets;
  metrics.reordered_packets = stats.reordered_packets;
  const double expected = static_cast<double>(stats.packet_count) + static_cast<double>(metrics.lost_packets);
  metrics.loss_ratio_pct = expected > 0 ? static_cast<double>(metrics.lost_packets) * 100.0 / expected : 0.0;
  metrics.jitter_ms = finite_or(stats.jitter_ms, 0.0);
  metrics.bitrate_kbps = finite_or(stats.bitrate_bps / kKilo, 0.0);
  metrics.peak_bitrate_kbps = std::max(metrics.bitrate_kbps, telemetry_peak);
  return metrics;
}

std::optional<double> finite_only(std::optional<double> value) {
  if (value && !(*value - *value == 0)) return std::nullopt;
  return value;
}

}  // namespace

std::vector<domain::DiagnosticFinding> diagnosis_findings(const domain::StreamSession& session) {
  return domain::diagnosis::diagnose(session).findings;
}

void SessionBuilder::record_dropped_counts() {
  const std::pair<const char*, std::uint64_t> counts[] = {
      {domain::metadata_keys::kDroppedAnnexBBytes, dropped_annex_b_bytes_},
      {domain::metadata_keys::kDroppedMediaUnits, dropped_media_units_},
      {domain::metadata_keys::kDroppedMessages, dropped_messages_},
      {domain::metadata_keys::kDroppedRtcpRows, dropped_rtcp_rows_},
      {domain::metadata_keys::kDroppedRtpRows, dropped_rtp_rows_},
      {domain::metadata_keys::kDroppedSdpTracks, dropped_sdp_tracks_},
  };
  for (const auto& [key, count] : counts) {
    if (count > 0) metadata[key] = std::to_string(count);
  }
}

domain::StreamSession SessionBuilder::finish(const DiagnoseFn& diagnose) && {
  AccessUnits units = assemble_access_units(frame_groups_, rtp_packets_, frame_table_);

  domain::StreamSession session;
  session.telemetry = telemetry_series(telemetry_buckets_);
  double peak = 0.0;
  for (const auto& point : session.telemetry) peak = std::max(peak, point.bitrate_kbps);
  for (const auto& stats : stream_stats_) session.rtp_metrics.push_back(stream_metrics(stats, peak, local_drops));

  domain::VideoStreamSpec& spec = session.video_spec;
  const auto video_track = std::find_if(sdp_tracks_.begin(), sdp_tracks_.end(), [](const auto& track) {
    return common::ascii_iequals(track.media, "video");
  });
  if (video_track != sdp_tracks_.end()) {
    spec.codec = common::ascii_uppercase(video_track->codec);
  } else if (sps_info_) {
    spec.codec = sps_info_->codec;
  } else if (first_unit_codec_) {
    spec.codec = *first_unit_codec_ == media::VideoCodec::H265 ? "H265" : "H264";
  } else {
    spec.codec = "unknown";
  }
  if (sps_info_) {
    spec.profile = sps_info_->profile;
    spec.level = sps_info_->level;
    spec.width = sps_info_->width;
    spec.height = sps_info_->height;
    spec.chroma_format = sps_info_->chroma_format;
    spec.bit_depth = sps_info_->bit_depth;
    spec.ref_frames = sps_info_->ref_frames;
  }
  const std::optional<double> sps_rate = sps_info_ ? finite_only(sps_info_->fps) : std::nullopt;
  spec.fps_estimate = sps_rate ? sps_rate : units.figures.fps_estimate;
  spec.parameter_sets = parameter_sets_;
  spec.sps_in_sdp = sps_in_sdp_;
  spec.sps_in_band = sps_in_band_;
  spec.idr_count = units.figures.keyframe_count;
  spec.gop_frames = units.figures.gop_frames;
  spec.gop_ms = units.figures.gop_ms;
  spec.time_to_first_rtp_ms = first_rtp_ms_;
  spec.time_to_first_idr_ms = first_keyframe_ms_;
  spec.corrupted_frames = units.figures.corrupted_frames;
  spec.total_frames = units.figures.total_frames;

  record_dropped_counts();
  session.session_id = std::move(session_id_);
  session.created_at = common::rfc3339_auto(clock.now());
  session.duration_ms = latest_offset_ms_;
  session.source = std::move(source);
  session.transport_used = std::move(transport_used);
  session.auth_used = auth_used;
  session.handshake = std::move(handshake);
  session.messages = std::move(messages_);
  session.sdp_tracks = std::move(sdp_tracks_);
  release_unused(rtp_packets_);
  session.rtp_packets = std::move(rtp_packets_);
  session.rtcp_packets = std::move(rtcp_packets_);
  session.access_units = std::move(units.frames);
  session.findings = std::move(findings_);
  session.metadata = std::move(metadata);
  release_unused(annex_b_);
  session.annex_b = std::move(annex_b_);
  if (diagnose) session.findings = diagnose(session);
  return session;
}

}  // namespace korvane::backend::session_build
